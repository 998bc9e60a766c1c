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

    // Runs one of the control's actions through AT-SPI, as a screen reader does for its user
    // (reader_action.py); what the script printed.
    QString act(const QString &control, const QString &action, const QStringList &more = {}) {
        const auto run = vorlotap->run(
            QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(VORLOTAP_SOURCE_DIR "/tests/e2e/settings/reader_action.py"),
                        control, action} +
                more);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return QString::fromUtf8(run.output);
    }

    std::optional<AppConfig> writtenConfig() {
        return AppConfig::decode(vorlotap->readConfig()).config;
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

// A screen reader's actions on a switch do what a click does: the setting changes, on disk too.
TEST_F(SettingsControlsScreenReaderTest, EachActionOnASwitchChangesItsSettingAsAClickDoes) {
    AppConfig config = oneRuleEach();
    config.plainTextHotkeyEnabled = true;
    startWith(config);
    openSettings();
    clickOn(generalTab);
    const QString loginEntry =
        vorlotap->configHome() + QStringLiteral("/autostart/vorlotap.desktop");

    const struct {
        QString control;
        bool AppConfig::*setting;
    } switches[] = {
        {QStringLiteral("check box: Launch Vorlotap at login"), &AppConfig::launchAtLogin},
        {QStringLiteral("check box: Global hotkey"), &AppConfig::plainTextHotkeyEnabled},
        {QStringLiteral("check box: Pause the corvel (send every link to the fallback)"),
         &AppConfig::pickerPaused},
    };
    for (const auto &control : switches) {
        for (const QString &action : {QStringLiteral("Toggle"), QStringLiteral("Press")}) {
            SCOPED_TRACE((control.control + QStringLiteral(", ") + action).toStdString());
            const bool before = config.*control.setting;
            EXPECT_EQ(act(control.control, action), QStringLiteral("done\n"));
            ASSERT_TRUE(waitUntil([&] {
                const std::optional<AppConfig> written = writtenConfig();
                return written && (*written).*control.setting != before;
            })) << vorlotap->readConfig().toStdString();
            config = *writtenConfig();
            EXPECT_EQ(QFile::exists(loginEntry), config.launchAtLogin);
        }
    }
}

// A screen reader's actions on a tab show its pane in place of the one shown, as a click does.
TEST_F(SettingsControlsScreenReaderTest, EachActionOnATabShowsItsPane) {
    startWith(oneRuleEach());
    openSettings();
    const QString targetsControl = QStringLiteral("push button: Choose Icon\u2026");
    const QString rulesControl = QStringLiteral("push button: Add Rule");
    const QString generalControl = QStringLiteral("check box: Global hotkey");
    ASSERT_FALSE(lineWith(targetsControl).empty());

    const struct {
        QString tab;
        QString action;
        QString shown;
        QString gone;
    } steps[] = {
        {rulesTab.name, QStringLiteral("Toggle"), rulesControl, targetsControl},
        {generalTab.name, QStringLiteral("Press"), generalControl, rulesControl},
        {targetsTab.name, QStringLiteral("Toggle"), targetsControl, generalControl},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE((step.tab + QStringLiteral(", ") + step.action).toStdString());
        EXPECT_EQ(act(step.tab, step.action), QStringLiteral("done\n"));
        QString tree;
        EXPECT_TRUE(waitUntil([&] {
            tree = readWindow();
            return tree.contains(step.shown) && !tree.contains(step.gone);
        })) << tree.toStdString();
    }
}

// While the icon chooser is open, its window-modal dialog keeps the reader's actions from the
// settings window, as it keeps the clicks: pressing "Choose Icon…" again opens no second one.
TEST_F(SettingsControlsScreenReaderTest, ActionsWaitForTheOpenChooserAsClicksDo) {
    startWith(oneRuleEach());
    openSettings();
    const QString chooser = QStringLiteral("Choose an icon for Firefox");
    const QStringList chooserCount = {QStringLiteral("--windows"), chooser};
    const QString chooseIcon = QStringLiteral("push button: Choose Icon\u2026");

    EXPECT_EQ(act(chooseIcon, QStringLiteral("Press"), chooserCount), QStringLiteral("done\n1\n"));
    EXPECT_EQ(act(chooseIcon, QStringLiteral("Press"), chooserCount), QStringLiteral("done\n1\n"));
    const QStringList state = {QStringLiteral("--state")};
    EXPECT_EQ(act(QStringLiteral("check box: Show Firefox on the corvel"), QStringLiteral("Toggle"),
                  chooserCount + state),
              QStringLiteral("done\n1\nchecked\n"));
    EXPECT_EQ(act(rulesTab.name, QStringLiteral("Toggle"), state),
              QStringLiteral("done\nnot checked\n"));
}

// A screen reader's edits in a text field are the user's: the target's name changes on disk. Its
// action on the Add button opens the menu (the button is held while the menu is up) once the
// reader has had its answer.
TEST_F(SettingsControlsScreenReaderTest, EditsAndMenusOfAReaderReachTheSettings) {
    startWith(oneRuleEach());
    openSettings();
    const QString nameField = QStringLiteral("text: Name");

    const struct {
        QString action;
        QString text;
        QString name;
    } edits[] = {
        {QStringLiteral("SetTextContents"), QStringLiteral("Mozilla"), QStringLiteral("Mozilla")},
        {QStringLiteral("InsertText"), QStringLiteral(" Work"), QStringLiteral("Mozilla Work")},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.action.toStdString());
        EXPECT_EQ(act(nameField, edit.action, {edit.text}), QStringLiteral("done\n"));
        EXPECT_TRUE(waitUntil([&] {
            const std::optional<AppConfig> written = writtenConfig();
            return written && written->targets.value(0).name == edit.name;
        })) << vorlotap->readConfig().toStdString();
    }

    EXPECT_EQ(act(QStringLiteral("push button: Add target"), QStringLiteral("ShowMenu"),
                  {QStringLiteral("--held")})
                  .toStdString(),
              "done\nheld\n");
}

} // namespace
