#include "settings/GeneralSettingsChoices.h"

#include "RulesTestConfigs.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

using namespace RulesTestConfigs;
using Entry = GeneralSettingsChoices::FallbackEntry;

const QString safeFallback = QStringLiteral("Firefox ESR");

AppConfig withTargets(QList<BrowserTarget> targets) {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = std::move(targets);
    return config;
}

BrowserTarget safari(const QString &id,
                     const QString &bundleID = QStringLiteral("com.apple.Safari"),
                     bool opensPrivately = false, TargetKind kind = TargetKind::browser) {
    BrowserTarget t = target(id, id, true, opensPrivately);
    t.browserBundleID = bundleID;
    t.kind = kind;
    return t;
}

TEST(GeneralSettingsChoices, TheAutomaticEntryNamesTheTargetRoutingFallsBackTo) {
    const BrowserTarget privateOne =
        target(QStringLiteral("P1"), QStringLiteral("Private One"), true, true);
    const BrowserTarget privateTwo =
        target(QStringLiteral("P2"), QStringLiteral("Private Two"), true, true);
    const BrowserTarget firefox = target(QStringLiteral("F"), QStringLiteral("Firefox"), false);
    BrowserTarget unnamed = target(QStringLiteral("U"), QString());
    const struct {
        const char *what;
        AppConfig config;
        QString name;
    } cases[] = {
        {"no targets", withTargets({}), safeFallback},
        {"only private targets", withTargets({privateOne, privateTwo}),
         QStringLiteral("Private One")},
        {"the first normal window, hidden or not", withTargets({privateOne, firefox}),
         QStringLiteral("Firefox")},
        {"Safari first", withTargets({firefox, safari(QStringLiteral("Safari"))}),
         QStringLiteral("Safari")},
        {"a private Safari does not count",
         withTargets(
             {safari(QStringLiteral("S"), QStringLiteral("com.apple.Safari"), true), firefox}),
         QStringLiteral("Firefox")},
        {"a Safari profile target does not count",
         withTargets({firefox, safari(QStringLiteral("S"), QStringLiteral("com.apple.Safari"),
                                      false, TargetKind::chromeProfile)}),
         QStringLiteral("Firefox")},
        {"the identifier in another case does not count",
         withTargets({firefox, safari(QStringLiteral("S"), QStringLiteral("com.apple.safari"))}),
         QStringLiteral("Firefox")},
        {"an empty name stays empty", withTargets({unnamed, firefox}), QString()},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GeneralSettingsChoices::automaticFallbackName(c.config, safeFallback), c.name)
            << c.what;
        AppConfig chosen = c.config;
        chosen.fallbackTargetID = QStringLiteral("F");
        EXPECT_EQ(GeneralSettingsChoices::automaticFallbackName(chosen, safeFallback), c.name)
            << c.what << ": the chosen fallback does not change the automatic one";
    }
}

TEST(GeneralSettingsChoices, TheFallbackChoiceListsAutomaticThenEveryTarget) {
    const AppConfig config = routed();
    EXPECT_EQ(GeneralSettingsChoices::fallbackEntries(config, safeFallback),
              (QList<Entry>{{Entry::Kind::automatic, QStringLiteral("Automatic (Firefox)"), ""},
                            {Entry::Kind::divider, "", ""},
                            {Entry::Kind::target, QStringLiteral("Firefox"), "FIREFOX"},
                            {Entry::Kind::target, QStringLiteral("Chrome Private"), "PRIVATE"},
                            {Entry::Kind::target, QStringLiteral("Hidden"), "HIDDEN"}}));
    EXPECT_EQ(GeneralSettingsChoices::fallbackEntries(withTargets({}), safeFallback),
              (QList<Entry>{{Entry::Kind::automatic, QStringLiteral("Automatic (Firefox ESR)"), ""},
                            {Entry::Kind::divider, "", ""}}));
}

TEST(GeneralSettingsChoices, AFallbackWhoseTargetIsGoneShowsAsAutomaticUntilChosen) {
    const struct {
        std::optional<QString> stored;
        QString selection;
    } cases[] = {
        {std::nullopt, QString()},
        {QStringLiteral("HIDDEN"), QStringLiteral("HIDDEN")},
        {QStringLiteral("REMOVED"), QString()},
        {QStringLiteral("hidden"), QString()},
    };
    for (const auto &c : cases) {
        AppConfig config = routed();
        config.fallbackTargetID = c.stored;
        EXPECT_EQ(GeneralSettingsChoices::fallbackSelection(config), c.selection);
    }

    AppConfig config = routed();
    config.fallbackTargetID = QStringLiteral("REMOVED");
    GeneralSettingsChoices::setFallbackSelection(config, QStringLiteral("PRIVATE"));
    EXPECT_EQ(config.fallbackTargetID, QStringLiteral("PRIVATE"));
    GeneralSettingsChoices::setFallbackSelection(config, QString());
    EXPECT_EQ(config.fallbackTargetID, std::nullopt);
}

TEST(GeneralSettingsChoices, LaunchAtLoginFollowsTheStateTheSystemReportsAfterAChange) {
    using State = LaunchAtLoginService::State;
    EXPECT_TRUE(GeneralSettingsChoices::launchAtLoginAfterChange(State::enabled));
    EXPECT_TRUE(GeneralSettingsChoices::launchAtLoginAfterChange(State::requiresApproval));
    EXPECT_FALSE(GeneralSettingsChoices::launchAtLoginAfterChange(State::disabled));
}

TEST(GeneralSettingsChoices, ResetIsOfferedForAnyShortcutButTheDefault) {
    using M = HotkeyModifier;
    const struct {
        HotkeyShortcut shortcut;
        bool canReset;
    } cases[] = {
        {HotkeyShortcut::defaultShortcut(), false},
        {{49, {M::option, M::control}}, true}, // the same keys, stored out of order
        {{49, {M::control}}, true},
        {{40, {M::control, M::option}}, true},
    };
    for (const auto &c : cases) {
        AppConfig config = AppConfig::defaultConfig();
        config.plainTextHotkey = c.shortcut;
        EXPECT_EQ(GeneralSettingsChoices::canResetHotkey(config), c.canReset)
            << c.shortcut.displayString().toStdString();
    }
}

TEST(GeneralSettingsChoices,
     TheHotkeyShowsTheDesktopsBindingOnceItAnsweredAndWarnsOfAnX11OnlyGrab) {
    using Route = HotKeyBinding::Route;
    const HotkeyShortcut configured{38, {HotkeyModifier::control, HotkeyModifier::option}};
    const QString configuredText = configured.displayString();
    const QString desktops = QStringLiteral("Ctrl+Alt+J");
    const struct {
        const char *what;
        HotKeyBinding binding;
        QString shortcut;
        QString notice;
    } cases[] = {
        {"not registered", {}, configuredText, {}},
        {"X11 grab on an X11 session", {Route::x11Grab, {}, false}, configuredText, {}},
        {"X11 grab on a Wayland session",
         {Route::x11Grab, {}, true},
         configuredText,
         HotKeyBinding::x11OnlyNotice()},
        {"portal, not answered yet", {Route::desktopPortal, {}, false}, configuredText, {}},
        {"portal bound it", {Route::desktopPortal, desktops, false}, desktops, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GeneralSettingsChoices::hotkeyText(configured, c.binding,
                                                     PlainTextHotkeyMonitor::Status::active),
                  (GeneralSettingsChoices::HotkeyText{c.shortcut, c.notice}));
    }
}

TEST(GeneralSettingsChoices, AHotkeyThatIsNotActiveSaysWhyInPlaceOfAnyOtherNotice) {
    using Status = PlainTextHotkeyMonitor::Status;
    const HotkeyShortcut configured = HotkeyShortcut::defaultShortcut();
    const HotKeyBinding x11OnWayland{HotKeyBinding::Route::x11Grab, {}, true};
    const struct {
        Status status;
        QString notice;
    } cases[] = {
        {Status::off, {}},
        {Status::suspended, {}},
        {Status::active, {}},
        {Status::needsModifier, QStringLiteral("Not active: a shortcut needs Ctrl, Alt or Super.")},
        {Status::shiftOnTypingKey,
         QStringLiteral(
             "Not active: Shift alone would take the key from typing. Add Ctrl, Alt or Super.")},
        {Status::heldByAnotherProgram,
         QStringLiteral("Not active: another program already uses this shortcut.")},
        {Status::notBound,
         QStringLiteral("Not active: the shortcut couldn't be set up; the log says why.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.status));
        EXPECT_EQ(GeneralSettingsChoices::hotkeyText(configured, {}, c.status),
                  (GeneralSettingsChoices::HotkeyText{QStringLiteral("Ctrl+Alt+Space"), c.notice}));
        const QString underWayland = c.notice.isEmpty() ? HotKeyBinding::x11OnlyNotice() : c.notice;
        EXPECT_EQ(GeneralSettingsChoices::hotkeyText(configured, x11OnWayland, c.status).notice,
                  underWayland);
    }
}

TEST(GeneralSettingsChoices, TheCopyChordIsNamedAsDesktopsNameIt) {
    EXPECT_EQ(GeneralSettingsChoices::copyChord(), QStringLiteral("Ctrl+C"));
    const auto rows = GeneralSettingsChoices::pickerKeyHelp();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto &row) {
        return row.keys == QStringLiteral("Ctrl+C") &&
               row.action == QStringLiteral("copy the link and dismiss");
    }));
}

} // namespace
