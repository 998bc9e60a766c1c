// A screen reader reads the settings lists through the desktop's accessibility bus (AT-SPI), as
// Orca does: each row one item with all it shows, its switch a check box that can be toggled.
#include "SettingsOnDisplay.h"
#include "support/ConfigRecords.h"

#include <QFile>

namespace {

class SettingsListsScreenReaderTest : public SettingsOnDisplayTest {
protected:
    QString readList(const QString &name, bool toggleFirst = false) {
        QStringList arguments = {
            QStringLiteral(VORLOTAP_SOURCE_DIR "/tests/e2e/settings/read_settings_lists.py"), name};
        if (toggleFirst)
            arguments.append(QStringLiteral("--toggle"));
        const auto read = vorlotap->run(QStringLiteral("/usr/bin/python3"), arguments);
        EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
        return QString::fromUtf8(read.output);
    }

    // Every node of the window named `name`, one a line (read_settings_window.py).
    QString readWindow(const QString &name) {
        const auto read = vorlotap->run(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VORLOTAP_SOURCE_DIR "/tests/e2e/settings/read_settings_window.py"),
             name});
        EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
        return QString::fromUtf8(read.output);
    }
};

TEST_F(SettingsListsScreenReaderTest, RowsReadAsOneItemAndTheirSwitchesCanBeToggled) {
    AppConfig config;
    config.targets = {browserTarget(QStringLiteral("C"), QStringLiteral("Chrome"),
                                    QStringLiteral("com.google.Chrome")),
                      browserTarget(QStringLiteral("F"), QStringLiteral("Firefox"),
                                    QStringLiteral("org.mozilla.firefox"))};
    startWith(config);
    openSettings();

    EXPECT_EQ(readList(QStringLiteral("Corvel targets"), true),
              QStringLiteral("list item: Position 1, Chrome, Google Chrome, shown on the corvel "
                             "[check box checked]\n"
                             "list item: Position 2, Firefox, Firefox, shown on the corvel "
                             "[check box checked]\n"
                             "toggled\n"));
    ASSERT_TRUE(waitUntil([&] {
        QFile file(vorlotap->configPath());
        return file.open(QIODevice::ReadOnly) && AppConfig::decode(file.readAll())
                                                         .config.value_or(config)
                                                         .targets.value(0)
                                                         .isEnabled == false;
    })) << "the toggle hid Chrome, and the change was saved";
    EXPECT_EQ(
        readList(QStringLiteral("Corvel targets")),
        QStringLiteral("list item: Chrome, Google Chrome, hidden from the corvel [check box]\n"
                       "list item: Position 1, Firefox, Firefox, shown on the corvel "
                       "[check box checked]\n"));
}

TEST_F(SettingsListsScreenReaderTest, AHiddenWidgetIsNotInTheTreeUntilItIsShown) {
    AppConfig config;
    config.targets = {browserTarget(QStringLiteral("F"), QStringLiteral("Firefox"),
                                    QStringLiteral("org.mozilla.firefox"))};
    startWith(config);
    openSettings();

    const QString tree = readWindow(QStringLiteral("Vorlotap Settings"));
    EXPECT_TRUE(tree.contains(QStringLiteral("list: Corvel targets"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("(not showing)"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("Paused"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("config.json"))) << "the banner is hidden";

    // Paused from the configuration file: the pill is shown, and a screen reader finds it.
    config.pickerPaused = true;
    vorlotap->writeConfig(*config.encodedData());
    QString paused;
    EXPECT_TRUE(waitUntil([&] {
        paused = readWindow(QStringLiteral("Vorlotap Settings"));
        return paused.contains(QStringLiteral("push button: Paused · resume"));
    })) << paused.toStdString();
    EXPECT_FALSE(paused.contains(QStringLiteral("(not showing)"))) << paused.toStdString();
}

} // namespace
