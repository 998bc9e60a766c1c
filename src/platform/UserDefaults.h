#pragma once

#include <QString>
#include <QVariant>

// The few values Vorlotap keeps outside "config.json". They live in their own file beside, not
// inside, the watched "Vorlotap" folder, so writing them never looks like a config edit. The
// file is in QSettings' INI format, which earlier versions wrote through QSettings itself.
namespace UserDefaults {

inline constexpr const char *hasCompletedFirstRunKey = "Vorlotap.hasCompletedFirstRun";
inline constexpr const char *settingsFrameKey = "VorlotapSettings";
// The desktop id that handled https before Vorlotap made itself the default browser: the safe
// fallback's browser.
inline constexpr const char *previousDefaultBrowserKey = "Vorlotap.previousDefaultBrowser";
// The desktop ids that handled http links, HTML and XHTML files before. A state file of a version
// before these keys holds only the https one, which then stands for each of them.
inline constexpr const char *previousHttpHandlerKey = "Vorlotap.previousHttpHandler";
inline constexpr const char *previousHtmlHandlerKey = "Vorlotap.previousHtmlHandler";
inline constexpr const char *previousXhtmlHandlerKey = "Vorlotap.previousXhtmlHandler";

// $XDG_CONFIG_HOME/vorlotap-state.conf (default ~/.config).
QString filePath();

// The value stored for `key`; `fallback` when there is none or the file cannot be read. A switch
// reads back as the text "true" or "false", which QVariant::toBool() takes.
QVariant value(const char *key, const QVariant &fallback = {});

// Stores `value` for `key`, keeping the other values. The file is replaced all or nothing: when
// it cannot be written completely (a full disk), the failure is logged, the file stays as it was
// and the result is false.
bool setValue(const char *key, const QVariant &value);
// Stores every value of `values` (by key) in one replacement of the file: all or none.
bool setValues(const QVariantMap &values);

} // namespace UserDefaults
