#include "SettingsOnDisplay.h"

#include "model/AppConfig.h"
#include "support/ConfigRecords.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextStream>

namespace {

// In the Rules pane: the link tester's field (with no rule selected), and "Add Rule" at the foot
// of the rule list.
const SettingsControl testLinkField{{600, 159}, QStringLiteral("text: Test a link")};
const SettingsControl addRuleButton{{62, 590}, QStringLiteral("push button: Add Rule")};
// The shortcut recorder once clicked.
const SettingsControl recordingShortcut{shortcutRecorder.place,
                                        QStringLiteral("push button: Type a shortcut…")};

const QString selectedText = QStringLiteral("read https://rule.example/selected today");

AppConfig chromeAndFirefox() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {browserTarget(QStringLiteral("CHROME"), QStringLiteral("Chrome"),
                                    QStringLiteral("com.google.Chrome")),
                      browserTarget(QStringLiteral("FIREFOX"), QStringLiteral("Firefox"),
                                    QStringLiteral("org.mozilla.firefox"))};
    return config;
}

StandInLaunch chrome(const QString &link) {
    return {QStringLiteral("google-chrome"), {link}};
}
StandInLaunch firefox(const QString &link) {
    return {QStringLiteral("firefox"), {link}};
}

using SettingsPanesOnDisplayTest = SettingsOnDisplayTest;

} // namespace

TEST(SelectionClient, DISABLED_SelectsText) {
    QGuiApplication::clipboard()->setText(selectedText, QClipboard::Selection);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->ownsSelection(); }));
    QTextStream(stdout) << "selected" << Qt::endl;
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

TEST_F(SettingsPanesOnDisplayTest, ARuleAddedInTheRulesPaneRoutesTheNextLinkToItsTarget) {
    AppConfig config = chromeAndFirefox();
    BrowserTarget privateWindow =
        browserTarget(QStringLiteral("PRIVATE"), QStringLiteral("Firefox Private"),
                      QStringLiteral("org.mozilla.firefox"));
    privateWindow.opensPrivately = true;
    config.targets.append(privateWindow);
    config.rules = {routingRule(QStringLiteral("BANK"), QStringLiteral("bank.example"),
                                QStringLiteral("PRIVATE"))};
    ASSERT_NO_FATAL_FAILURE(startWith(config));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(clickOn(rulesTab));
    ASSERT_NO_FATAL_FAILURE(clickOn(testLinkField));
    ASSERT_NO_FATAL_FAILURE(waitForFocusOn(testLinkField.name));
    typeText(QStringLiteral("https://bank.example/login"));
    screenshot(QStringLiteral("rules-tester-private-target"));
    pressKeys(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("https://added.example/start"));
    screenshot(QStringLiteral("rules-tester-no-rule"));
    ASSERT_NO_FATAL_FAILURE(clickOn(addRuleButton));
    ASSERT_TRUE(waitUntil([&] { return vorlotap->readConfig().contains("added.example"); }))
        << vorlotap->readConfig().toStdString();
    screenshot(QStringLiteral("rules-tester-rule-added"));

    ASSERT_EQ(vorlotap->send({QStringLiteral("https://added.example/page")}).exitCode, 0);
    EXPECT_EQ(browsers.waitForLaunches(1),
              QList<StandInLaunch>{chrome(QStringLiteral("https://added.example/page"))});
}

// The tester, Add Rule and live routing read an address as the browser does, in whatever form
// it is written: a rule added from "0x7f.1" takes 127.0.0.1 however a later link writes it.
TEST_F(SettingsPanesOnDisplayTest, ARuleAddedFromAnAddressTakesEveryFormOfIt) {
    ASSERT_NO_FATAL_FAILURE(startWith(chromeAndFirefox()));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(clickOn(rulesTab));
    ASSERT_NO_FATAL_FAILURE(clickOn(testLinkField));
    ASSERT_NO_FATAL_FAILURE(waitForFocusOn(testLinkField.name));
    typeText(QStringLiteral("http://0x7f.1:8080/admin"));
    ASSERT_NO_FATAL_FAILURE(clickOn(addRuleButton));
    ASSERT_TRUE(waitUntil([&] { return vorlotap->readConfig().contains("127.0.0.1"); }))
        << vorlotap->readConfig().toStdString();
    screenshot(QStringLiteral("rules-address-rule-added"));

    ASSERT_EQ(vorlotap->send({QStringLiteral("http://2130706433/x")}).exitCode, 0);
    ASSERT_EQ(browsers.waitForLaunches(1).size(), 1);
    ASSERT_EQ(vorlotap->send({QStringLiteral("http://127.1/y")}).exitCode, 0);
    EXPECT_EQ(browsers.waitForLaunches(2),
              (QList<StandInLaunch>{chrome(QStringLiteral("http://2130706433/x")),
                                    chrome(QStringLiteral("http://127.1/y"))}));
}

TEST_F(SettingsPanesOnDisplayTest,
       AShortcutRecordedInTheGeneralPaneRoutesTheSelectionInsteadOfTheOld) {
    AppConfig config = chromeAndFirefox();
    config.rules = {routingRule(QStringLiteral("RULE"), QStringLiteral("rule.example"),
                                QStringLiteral("FIREFOX"))};
    ASSERT_NO_FATAL_FAILURE(startWith(config));
    ASSERT_NO_FATAL_FAILURE(openSettings());
    ASSERT_NO_FATAL_FAILURE(clickOn(generalTab));
    ASSERT_NO_FATAL_FAILURE(waitFor(shortcutRecorder));
    screenshot(QStringLiteral("general-pane"));
    ASSERT_NO_FATAL_FAILURE(clickOn(shortcutRecorder));
    ASSERT_NO_FATAL_FAILURE(waitFor(recordingShortcut));
    ASSERT_NO_FATAL_FAILURE(waitForKeyboard());
    screenshot(QStringLiteral("general-recording"));
    pressKeys(QStringLiteral("ctrl+alt+k"));
    ASSERT_TRUE(waitUntil([&] {
        const auto saved = AppConfig::decode(vorlotap->readConfig()).config;
        return saved && saved->plainTextHotkey.keyCode == 40;
    })) << vorlotap->readConfig().toStdString();
    EXPECT_EQ(AppConfig::decode(vorlotap->readConfig()).config->plainTextHotkey,
              (HotkeyShortcut{40, {HotkeyModifier::control, HotkeyModifier::option}}));
    ASSERT_NO_FATAL_FAILURE(selectTextInAnotherClient());

    // The old shortcut first, then a link handed over, so that anything the old shortcut set off
    // shows before it; then the new shortcut, and another link behind it.
    pressKeys(QStringLiteral("ctrl+alt+space"));
    ASSERT_EQ(vorlotap->send({QStringLiteral("https://rule.example/first")}).exitCode, 0);
    ASSERT_EQ(browsers.waitForLaunches(1).size(), 1);
    pressKeys(QStringLiteral("ctrl+alt+k"));
    ASSERT_EQ(browsers.waitForLaunches(2).size(), 2);
    ASSERT_EQ(vorlotap->send({QStringLiteral("https://rule.example/last")}).exitCode, 0);
    EXPECT_EQ(browsers.waitForLaunches(3),
              (QList<StandInLaunch>{firefox(QStringLiteral("https://rule.example/first")),
                                    firefox(QStringLiteral("https://rule.example/selected")),
                                    firefox(QStringLiteral("https://rule.example/last"))}));
}
