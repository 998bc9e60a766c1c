// A screen reader reads the settings window's controls through the desktop's accessibility bus
// (AT-SPI), as Orca does: what each one is called, what it says, whether the keyboard can reach
// it and whether it can be used.
#include "SettingsOnDisplay.h"
#include "support/ConfigRecords.h"

namespace {

// The "Global hotkey" switch in the General pane's "Plain-text links" card.
const SettingsControl globalHotkeySwitch{{486, 311}, QStringLiteral("check box: Global hotkey")};

class SettingsControlsScreenReaderTest : public SettingsOnDisplayTest {
protected:
    // Every node of the settings window with what it tells (read_settings_details.py).
    QString readWindow() {
        const auto read = vorlotap->run(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(VORLOTAP_SOURCE_DIR "/tests/e2e/settings/read_settings_details.py"),
             QStringLiteral("Vorlotap Settings")});
        EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
        return QString::fromUtf8(read.output);
    }

    // Waits until a line of the window's tree holds `part`, and returns that line.
    std::string lineWith(const QString &part) {
        QString tree;
        QString found;
        EXPECT_TRUE(waitUntil([&] {
            tree = readWindow();
            for (const QString &line : tree.split(u'\n'))
                if (line.contains(part))
                    found = line.trimmed();
            return !found.isEmpty();
        })) << "no "
            << part.toStdString() << " in\n"
            << tree.toStdString();
        return found.toStdString();
    }

    static AppConfig oneRuleEach() {
        AppConfig config;
        config.targets = {browserTarget(QStringLiteral("F"), QStringLiteral("Firefox"),
                                        QStringLiteral("org.mozilla.firefox"))};
        RoutingRule off =
            routingRule(QStringLiteral("R2"), QStringLiteral("*.example.net"), QStringLiteral("F"));
        off.isEnabled = false;
        config.rules = {
            routingRule(QStringLiteral("R1"), QStringLiteral("github.com"), QStringLiteral("F")),
            off};
        return config;
    }
};

TEST_F(SettingsControlsScreenReaderTest, EachRuleSwitchIsNamedByItsPattern) {
    startWith(oneRuleEach());
    openSettings();
    clickOn(rulesTab);

    EXPECT_EQ(lineWith(QStringLiteral(": Enable rule for github.com")),
              "check box: Enable rule for github.com — Enabled [focusable, enabled, sensitive]");
    EXPECT_EQ(lineWith(QStringLiteral(": Enable rule for *.example.net")),
              "check box: Enable rule for *.example.net — Enabled [focusable, enabled, sensitive]");
}

TEST_F(SettingsControlsScreenReaderTest, TheShortcutRecorderAndTheSizeSliderSayWhatTheyShow) {
    AppConfig config = oneRuleEach();
    config.plainTextHotkeyEnabled = true;
    startWith(config);
    openSettings();
    clickOn(generalTab);

    const QString recorder = QStringLiteral("push button: Ctrl+Alt+Space");
    EXPECT_TRUE(lineWith(recorder).ends_with(" [focusable, enabled, sensitive]"))
        << "reachable by the keyboard";
    EXPECT_TRUE(lineWith(QStringLiteral("slider: Corvel size"))
                    .starts_with("slider: Corvel size = 100 (60–160) ["));

    // The global hotkey switched off: the recorder is dimmed and refuses clicks.
    clickOn(globalHotkeySwitch);
    std::string dimmed;
    EXPECT_TRUE(waitUntil([&] { return (dimmed = lineWith(recorder)).ends_with(" [focusable]"); }))
        << dimmed;
}

TEST_F(SettingsControlsScreenReaderTest, TheErrorBannerReadsTheReason) {
    startWith(oneRuleEach());
    openSettings();
    vorlotap->writeConfig("{ not json");

    const std::string reason = lineWith(QStringLiteral("Config file error"));
    EXPECT_NE(reason.find("The file is not valid JSON"), std::string::npos) << reason;
}

} // namespace
