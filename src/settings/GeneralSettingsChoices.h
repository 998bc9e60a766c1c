#pragma once

#include "links/PlainTextHotkeyMonitor.h"
#include "model/AppConfig.h"
#include "platform/GlobalHotKey.h"
#include "services/LaunchAtLoginService.h"

#include <QList>
#include <QString>

// The General pane's choices and texts that follow from the configuration alone.
namespace GeneralSettingsChoices {

// The target the routing falls back to when no fallback is chosen, by name; `safeFallbackName`
// when there is no target at all.
QString automaticFallbackName(const AppConfig &config, const QString &safeFallbackName);

// One entry of the "Fallback" choice: its title and the value it stores ("" for Automatic).
struct FallbackEntry {
    enum class Kind { automatic, divider, target };
    Kind kind = Kind::target;
    QString title;
    QString value;
    bool operator==(const FallbackEntry &) const = default;
};
// "Automatic (name)", a divider, then every target in order, shown or hidden.
QList<FallbackEntry> fallbackEntries(const AppConfig &config, const QString &safeFallbackName);

// The chosen fallback target's id while it exists, else "" (the Automatic entry).
QString fallbackSelection(const AppConfig &config);
// "" stores no fallback; any other value is stored as the fallback target's id.
void setFallbackSelection(AppConfig &config, const QString &value);

// What launchAtLogin becomes after a change of the login item: on unless the item now reads
// as disabled (a registration awaiting approval counts as on).
bool launchAtLoginAfterChange(LaunchAtLoginService::State state);

// Whether "Reset" has something to reset: the shortcut differs from Ctrl+Alt+Space.
bool canResetHotkey(const AppConfig &config);

// The plain-text hotkey as the pane shows it: the shortcut's text and the one notice under it
// ("" for none).
struct HotkeyText {
    QString shortcut;
    QString notice;
    bool operator==(const HotkeyText &) const = default;
};
// The desktop's own text for its binding where its portal bound the key (it may differ from the
// configured shortcut when the user chose another in the desktop's dialog), else the configured
// shortcut. The notice says why a switched-on hotkey is not active, while it is not; else, when
// the key reaches Vorlotap only while an X11 window has the focus, that.
HotkeyText hotkeyText(const HotkeyShortcut &configured, const HotKeyBinding &binding,
                      PlainTextHotkeyMonitor::Status status);
// Why the hotkey is not active, in one line; "" while nothing keeps it from working.
QString inactiveNotice(PlainTextHotkeyMonitor::Status status);

// The picker's copy chord as captions name it: Ctrl+C.
QString copyChord();

// "Vorlotap " and this build's version.
QString versionLine();

// The "On the corvel" card: the picker's keys and what they do.
struct KeyHelpRow {
    QString keys;
    QString action;
    bool operator==(const KeyHelpRow &) const = default;
};
QList<KeyHelpRow> pickerKeyHelp();

} // namespace GeneralSettingsChoices
