/*
 * Exercises the General settings pane against the fixture's config store and fakes: the login-item
 * service, the global hotkey fake named carbon, the hotkey service and the workspace. Each test
 * seeds the config where needed, builds the pane with makePane, and drives it through its public
 * methods, its controls or changes made straight to the store and fakes. It then checks both what
 * the pane shows and what reached the store, the disk or the fakes. The areas covered are the
 * fallback-target menu, launch at login including entries the user wrote, recording and resetting
 * the shortcut, opening the config in the editor, the default-browser card and the hotkey notice.
 */
#include "settings/GeneralSettingsPane.h"

#include "SettingsPaneFixture.h"
#include "settings/HotkeyRecorderView.h"
#include "settings/SettingsSwitch.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

namespace {

// The bundle id is derived from the id, so the id P gives org.example.p and targets with distinct
// ids stay distinct.
BrowserTarget target(const QString &id, const QString &name, bool opensPrivately = false) {
    BrowserTarget t;
    t.id = id;
    t.name = name;
    t.browserBundleID = QStringLiteral("org.example.") + id.toLower();
    t.opensPrivately = opensPrivately;
    return t;
}

class GeneralSettingsPaneTest : public SettingsPaneFixture {
protected:
    // The pane is shown so that isVisible checks on its children can pass.
    std::unique_ptr<GeneralSettingsPane> makePane() {
        auto pane = std::make_unique<GeneralSettingsPane>(services(), true);
        pane->resize(900, 560);
        pane->show();
        return pane;
    }
    // Lists every item's text, with the separator as an empty string, so a test can compare the
    // whole menu at once.
    static QStringList entries(const QComboBox *choice) {
        QStringList texts;
        for (int i = 0; i < choice->count(); ++i)
            texts.append(choice->itemText(i));
        return texts;
    }
};

TEST_F(GeneralSettingsPaneTest, TheFallbackChoiceOffersAutomaticAndStoresTheChosenTarget) {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {target(QStringLiteral("P"), QStringLiteral("Private"), true),
                      target(QStringLiteral("F"), QStringLiteral("Firefox"))};
    // A fallback id that matches none of the targets.
    config.fallbackTargetID = QStringLiteral("REMOVED");
    setConfig(config);
    auto pane = makePane();
    QComboBox *fallback = pane->fallbackChoice();
    // The Automatic entry names the target it would pick, here Firefox rather than Private, which
    // comes first; the separator follows, then the targets in config order.
    EXPECT_EQ(entries(fallback),
              (QStringList{"Automatic (Firefox)", QString(), "Private", "Firefox"}));
    EXPECT_EQ(fallback->currentIndex(), 0) << "a removed target shows as Automatic";

    // The spy counts configDidChange, so the test can show that choosing the current entry again
    // writes nothing: P and then no id are two changes, and the third activation adds none.
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    // Index 2 is Private because index 1 is the separator, so P is stored; index 0 then clears the
    // id to nullopt.
    fallback->activated(2);
    EXPECT_EQ(this->config().fallbackTargetID, QStringLiteral("P"));
    fallback->activated(0);
    EXPECT_EQ(this->config().fallbackTargetID, std::nullopt);
    fallback->activated(0);
    EXPECT_EQ(changes.count(), 2) << "choosing the entry already chosen changes nothing";

    // Clearing the targets through the store alone must rebuild the menu, leaving only the
    // Automatic entry and the separator.
    store->update([](AppConfig &c) { c.targets.clear(); });
    EXPECT_EQ(entries(fallback), (QStringList{"Automatic (Firefox ESR)", QString()}));
}

TEST_F(GeneralSettingsPaneTest, TheLoginSwitchTakesTheStateTheSystemReportsAfterTheChange) {
    auto pane = makePane();
    // The pane's state, the stored flag and the entry file on disk must all agree after each
    // change.
    pane->setLaunchAtLogin(true);
    EXPECT_EQ(pane->loginState(), LaunchAtLoginService::State::enabled);
    EXPECT_TRUE(config().launchAtLogin);
    EXPECT_TRUE(QFileInfo::exists(loginItem.entryPath()));

    pane->setLaunchAtLogin(false);
    EXPECT_FALSE(config().launchAtLogin);
    EXPECT_EQ(pane->loginState(), LaunchAtLoginService::State::disabled);

    // The autostart folder cannot be made: the change fails and the switch stays
    // off.
    const QString autostart = QFileInfo(loginItem.entryPath()).absolutePath();
    ASSERT_TRUE(QDir(autostart).removeRecursively());
    // A plain file with the autostart folder's name stands where the folder must go, so the folder
    // cannot be created and the entry cannot be written.
    QFile blocker(autostart);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    pane->setLaunchAtLogin(true);
    // After the failure the pane takes the service's report rather than the request, so both the
    // flag and the state stay off.
    EXPECT_FALSE(config().launchAtLogin);
    EXPECT_EQ(pane->loginState(), LaunchAtLoginService::State::disabled);
}

// An autostart entry the user wrote shows as what it does; the switch cannot change it, and the
// note under it says where it is.
TEST_F(GeneralSettingsPaneTest, AnAutostartEntryTheUserWroteIsShownAndLeftAlone) {
    // The shared start of a desktop entry; each case appends the lines that decide whether it
    // starts the program.
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Vorlotap\n";
    const struct {
        const char *name;
        QByteArray contents;
        // What the switch must show for that entry: the wrapped Exec still starts the program,
        // while Hidden=true does not.
        bool starts;
    } cases[] = {
        {"a delayed start", head + "Exec=sh -c \"sleep 20; exec vorlotap\"\n", true},
        {"switched off by hand", head + "Exec=vorlotap\nHidden=true\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // mkpath creates the autostart folder first, and succeeds as well when the folder is
        // already there.
        QDir().mkpath(QFileInfo(loginItem.entryPath()).absolutePath());
        QFile entry(loginItem.entryPath());
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(c.contents);
        entry.close();
        // The pane is built after the entry is on disk, so it sees the user's entry as it starts.
        auto pane = makePane();

        EXPECT_EQ(pane->launchAtLoginSwitch()->isChecked(), c.starts);
        EXPECT_FALSE(pane->launchAtLoginSwitch()->isEnabled());
        EXPECT_TRUE(pane->ownLoginItemNote()->isVisible());
        EXPECT_TRUE(pane->ownLoginItemNote()->text().contains(loginItem.entryPath()));

        // Asking for the opposite state must leave the file byte for byte as written, the stored
        // flag false and the switch unchanged.
        pane->setLaunchAtLogin(!c.starts);
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        EXPECT_EQ(entry.readAll(), c.contents);
        entry.close();
        EXPECT_FALSE(config().launchAtLogin);
        EXPECT_EQ(pane->launchAtLoginSwitch()->isChecked(), c.starts);

        // Once the user's entry is gone, the switch is Vorlotap's again.
        ASSERT_TRUE(QFile::remove(loginItem.entryPath()));
        // refreshStatus makes the pane check the entry again; with the file gone, the switch is
        // enabled and off and the note is hidden.
        pane->refreshStatus();
        EXPECT_TRUE(pane->launchAtLoginSwitch()->isEnabled());
        EXPECT_FALSE(pane->launchAtLoginSwitch()->isChecked());
        EXPECT_FALSE(pane->ownLoginItemNote()->isVisible());
    }
}

// Clicking starts a recording, and a key press sent to the pane reaches the recorder; the saved
// shortcut and the fake's registration hold the codes derived from the press, which differ from
// the X key code 44 that came with it.
TEST_F(GeneralSettingsPaneTest, ARecordedShortcutIsSavedAndResetBringsBackTheDefault) {
    auto pane = makePane();
    pane->recorder()->click();
    ASSERT_TRUE(pane->recorder()->isRecording());
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::MetaModifier, 44, 0, 0);
    QApplication::sendEvent(pane.get(), &press);
    EXPECT_EQ(config().plainTextHotkey, (HotkeyShortcut{38, {HotkeyModifier::command}}));
    EXPECT_EQ(carbon.registered, (FakeGlobalHotKey::Registration{38, 0x0100}));

    // resetHotkey stores the default shortcut, and the label names it as the desktop does.
    pane->resetHotkey();
    EXPECT_EQ(config().plainTextHotkey, HotkeyShortcut::defaultShortcut());
    EXPECT_EQ(pane->recorder()->labelText(), QStringLiteral("Ctrl+Alt+Space"));
}

TEST_F(GeneralSettingsPaneTest, OpenInEditorWritesThePendingSaveFirstThenOpensTheTextEditor) {
    const ApplicationInfo editor{
        QStringLiteral("org.gnome.TextEditor"),
        QStringLiteral("/usr/share/applications/org.gnome.TextEditor.desktop"),
        QStringLiteral("Text Editor"),
        {},
        {}};
    // The fake workspace is given the default text/plain application, which openConfigInEditor
    // must open the config with.
    workspace.setDefaultApplicationForType(QStringLiteral("text/plain"), editor);
    auto pane = makePane();
    // Changing pickerScale leaves a save pending, the case under test: the file must already hold
    // 1.25 before the editor is asked to open it.
    store->update([](AppConfig &c) { c.pickerScale = 1.25; });
    ASSERT_TRUE(store->hasPendingSave());

    pane->openConfigInEditor();
    EXPECT_FALSE(store->hasPendingSave());
    QFile file(store->configPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(AppConfig::decode(file.readAll()).config->pickerScale, 1.25);
    // Exactly one opening is expected: the config file as a file URL, with the editor's id.
    EXPECT_EQ(workspace.openings(),
              (QList<FakeWorkspace::Opening>{
                  {QUrl::fromLocalFile(store->configPath()).toString(), editor.bundleID}}));
}

} // namespace

namespace {

TEST_F(GeneralSettingsPaneTest, TheDefaultBrowserCardFollowsWhatTheWindowLastFound) {
    auto pane = makePane();
    // Finds the button by its text and returns a null pointer when none matches, so each check
    // looks the button up again.
    const auto setAsDefault = [&] {
        for (const QPushButton *button : pane->findChildren<QPushButton *>()) {
            if (button->text() == QStringLiteral("Set as Default…"))
                return button;
        }
        return static_cast<const QPushButton *>(nullptr);
    };
    ASSERT_TRUE(setAsDefault());
    EXPECT_FALSE(setAsDefault()->isVisible()) << "built as the default browser";
    // setIsDefault shows the button only while the window has found that it is not the default
    // browser.
    pane->setIsDefault(false);
    EXPECT_TRUE(setAsDefault()->isVisible());
    pane->setIsDefault(true);
    EXPECT_FALSE(setAsDefault()->isVisible());
}

} // namespace

// setBinding stands for the desktop reporting how the shortcut was bound: after the X11 grab the
// label keeps the configured text and the notice shows the X11-only text; after the portal binding
// the label shows the portal's string and the notice hides.
TEST_F(GeneralSettingsPaneTest, TheHotkeyCardFollowsTheBindingTheDesktopReports) {
    auto pane = makePane();
    const QString configured = config().plainTextHotkey.displayString();
    EXPECT_EQ(pane->recorder()->labelText(), configured);
    EXPECT_TRUE(pane->hotkeyNotice()->isHidden());

    carbon.setBinding({HotKeyBinding::Route::x11Grab, QString(), true});
    EXPECT_EQ(pane->recorder()->labelText(), configured);
    EXPECT_FALSE(pane->hotkeyNotice()->isHidden());
    EXPECT_EQ(pane->hotkeyNotice()->text(), HotKeyBinding::x11OnlyNotice());

    carbon.setBinding(
        {HotKeyBinding::Route::desktopPortal, QStringLiteral("Ctrl+Alt+Space"), false});
    EXPECT_EQ(pane->recorder()->labelText(), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_TRUE(pane->hotkeyNotice()->isHidden());
}

// Each cause is set up by flags on the fake and a shortcut written to the store; processEvents
// lets queued reactions run before the notice and label are read.
TEST_F(GeneralSettingsPaneTest, TheHotkeyCardSaysWhyTheShortcutIsNotActiveWhileItLasts) {
    using M = HotkeyModifier;
    const struct {
        const char *what;
        HotkeyShortcut shortcut;
        bool heldByAnotherProgram;
        bool unavailable;
        QString notice;
    } causes[] = {
        {"no modifier",
         {40, {}},
         false,
         false,
         QStringLiteral("Not active: a shortcut needs Ctrl, Alt or Super.")},
        {"Shift alone on a letter",
         {40, {M::shift}},
         false,
         false,
         QStringLiteral(
             "Not active: Shift alone would take the key from typing. Add Ctrl, Alt or Super.")},
        {"another program holds it",
         {40, {M::control, M::option}},
         true,
         false,
         QStringLiteral("Not active: another program already uses this shortcut.")},
        {"no key to grab",
         {40, {M::control, M::option}},
         false,
         true,
         QStringLiteral("Not active: the shortcut couldn't be set up; the log says why.")},
    };
    auto pane = makePane();
    for (const auto &c : causes) {
        SCOPED_TRACE(c.what);
        carbon.heldByAnotherProgram = c.heldByAnotherProgram;
        carbon.unavailable = c.unavailable;
        store->update([&](AppConfig &config) { config.plainTextHotkey = c.shortcut; });
        QCoreApplication::processEvents();
        EXPECT_FALSE(pane->hotkeyNotice()->isHidden());
        EXPECT_EQ(pane->hotkeyNotice()->text(), c.notice);
        EXPECT_EQ(pane->recorder()->labelText(), c.shortcut.displayString());

        carbon.heldByAnotherProgram = false;
        carbon.unavailable = false;
        // The flags are cleared before resetHotkey so the default can register and the notice
        // hides, and each cause starts from a working hotkey.
        pane->resetHotkey();
        QCoreApplication::processEvents();
        EXPECT_TRUE(pane->hotkeyNotice()->isHidden());
    }
}

TEST_F(GeneralSettingsPaneTest, AShortcutAnotherProgramLetGoOfIsTakenAtTheNextActivation) {
    // refresh runs while another program holds the shortcut, so the registration fails before the
    // pane exists and the pane opens with the notice.
    carbon.heldByAnotherProgram = true;
    hotkey.refresh();
    auto pane = makePane();
    EXPECT_EQ(pane->hotkeyNotice()->text(),
              QStringLiteral("Not active: another program already uses this shortcut."));
    carbon.heldByAnotherProgram = false;
    // refreshStatus tries the registration again, which now succeeds with the default codes, so
    // the notice hides.
    pane->refreshStatus();
    EXPECT_EQ(carbon.registered, (FakeGlobalHotKey::Registration{49, 0x1800}));
    EXPECT_TRUE(pane->hotkeyNotice()->isHidden());
}

// Gathers the recorder's label and tooltip with the text of every label, then checks that no Mac
// modifier symbol appears and that the Ctrl names are used.
TEST_F(GeneralSettingsPaneTest, ShortcutsAreNamedAsTheDesktopNamesThem) {
    auto pane = makePane();
    QStringList texts{pane->recorder()->labelText(), pane->recorder()->toolTip()};
    for (const QLabel *label : pane->findChildren<QLabel *>())
        texts.append(label->text());
    const QString all = texts.join(u'\n');
    for (const char *macSymbol : {"⌘", "⌃", "⌥", "⇧"})
        EXPECT_FALSE(all.contains(QString::fromUtf8(macSymbol))) << macSymbol;
    EXPECT_TRUE(all.contains(QStringLiteral("Ctrl+C always copies the URL")));
    EXPECT_TRUE(all.contains(QStringLiteral("Ctrl+C still copies the link first")));
    EXPECT_TRUE(all.contains(QStringLiteral("Ctrl+Alt+Space")));
}
