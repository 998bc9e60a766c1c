#pragma once

#include <QSettings>
#include <QString>
#include <memory>

// The few values Vorlotap keeps outside "config.json". They live in their own file beside, not
// inside, the watched "Vorlotap" folder, so writing them never looks like a config edit.
namespace UserDefaults {

inline constexpr const char *hasCompletedFirstRunKey = "Vorlotap.hasCompletedFirstRun";
inline constexpr const char *settingsFrameKey = "VorlotapSettings";
// The desktop id that handled https before Vorlotap made itself the default browser: the safe
// fallback's browser.
inline constexpr const char *previousDefaultBrowserKey = "Vorlotap.previousDefaultBrowser";

// $XDG_CONFIG_HOME/vorlotap-state.conf (default ~/.config).
QString filePath();
std::unique_ptr<QSettings> open();

} // namespace UserDefaults
