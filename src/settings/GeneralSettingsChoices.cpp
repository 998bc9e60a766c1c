#include "settings/GeneralSettingsChoices.h"

#ifndef VORLOTAP_VERSION
#error "VORLOTAP_VERSION is set by the build"
#endif

namespace GeneralSettingsChoices {

QString automaticFallbackName(const AppConfig &config, const QString &safeFallbackName) {
    AppConfig automatic = config;
    automatic.fallbackTargetID.reset();
    const std::optional<BrowserTarget> fallback = automatic.fallbackTarget();
    return fallback ? fallback->name : safeFallbackName;
}

QList<FallbackEntry> fallbackEntries(const AppConfig &config, const QString &safeFallbackName) {
    QList<FallbackEntry> entries{
        {FallbackEntry::Kind::automatic,
         QStringLiteral("Automatic (") + automaticFallbackName(config, safeFallbackName) +
             QLatin1Char(')'),
         QString()},
        {FallbackEntry::Kind::divider, QString(), QString()},
    };
    for (const BrowserTarget &target : config.targets)
        entries.append({FallbackEntry::Kind::target, target.name, target.id});
    return entries;
}

QString fallbackSelection(const AppConfig &config) {
    if (config.fallbackTargetID && config.target(*config.fallbackTargetID))
        return *config.fallbackTargetID;
    return QString();
}

void setFallbackSelection(AppConfig &config, const QString &value) {
    config.fallbackTargetID = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

bool launchAtLoginAfterChange(LaunchAtLoginService::State state) {
    return state != LaunchAtLoginService::State::disabled;
}

bool canResetHotkey(const AppConfig &config) {
    return config.plainTextHotkey != HotkeyShortcut::defaultShortcut();
}

HotkeyText hotkeyText(const HotkeyShortcut &configured, const HotKeyBinding &binding) {
    const bool desktopBound =
        binding.route == HotKeyBinding::Route::desktopPortal && !binding.desktopTrigger.isEmpty();
    return {desktopBound ? binding.desktopTrigger : configured.displayString(),
            binding.onlyWhileX11WindowFocused ? HotKeyBinding::x11OnlyNotice() : QString()};
}

QString versionLine() {
    return QStringLiteral("Vorlotap ") + QStringLiteral(VORLOTAP_VERSION);
}

QList<KeyHelpRow> pickerKeyHelp() {
    return {
        {QStringLiteral("Click / drag + release"), QStringLiteral("open in that slice")},
        {QStringLiteral("1 … 9, 0"), QStringLiteral("open target 1 … 10 instantly")},
        {QStringLiteral("← ↑ → ↓  Tab"), QStringLiteral("highlight; Return opens")},
        {QStringLiteral("Esc / × / click away"), QStringLiteral("cancel")},
        {QStringLiteral("⌘C / Ctrl-C"), QStringLiteral("copy the link and dismiss")},
        {QStringLiteral("Center copy / slice"), QStringLiteral("copy, if that control is on")},
    };
}

} // namespace GeneralSettingsChoices
