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

HotkeyText hotkeyText(const HotkeyShortcut &configured, const HotKeyBinding &binding,
                      PlainTextHotkeyMonitor::Status status) {
    const bool desktopBound =
        binding.route == HotKeyBinding::Route::desktopPortal && !binding.desktopTrigger.isEmpty();
    QString notice = inactiveNotice(status);
    if (notice.isEmpty() && binding.onlyWhileX11WindowFocused)
        notice = HotKeyBinding::x11OnlyNotice();
    return {desktopBound ? binding.desktopTrigger : configured.displayString(), notice};
}

QString inactiveNotice(PlainTextHotkeyMonitor::Status status) {
    using Status = PlainTextHotkeyMonitor::Status;
    switch (status) {
    case Status::off:
    case Status::suspended:
    case Status::active:
        return QString();
    case Status::needsModifier:
        return QStringLiteral("Not active: a shortcut needs Ctrl, Alt or Super.");
    case Status::shiftOnTypingKey:
        return QStringLiteral(
            "Not active: Shift alone would take the key from typing. Add Ctrl, Alt or Super.");
    case Status::heldByAnotherProgram:
        return QStringLiteral("Not active: another program already uses this shortcut.");
    case Status::notBound:
        return QStringLiteral("Not active: the shortcut couldn't be set up; the log says why.");
    }
    return QString();
}

QString copyChord() {
    constexpr std::uint16_t cKey = 8;
    return HotkeyShortcut{cKey, {HotkeyModifier::control}}.displayString();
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
        {copyChord(), QStringLiteral("copy the link and dismiss")},
        {QStringLiteral("Center copy / slice"), QStringLiteral("copy, if that control is on")},
    };
}

} // namespace GeneralSettingsChoices
