#pragma once

class ConfigStore;
class LaunchAtLoginService;

// The desktop's own switch for starting Vorlotap at login is the user's.
namespace DesktopLoginSwitch {

// When the desktop's startup settings switched Vorlotap's login entry off, launchAtLogin follows
// it (logged) and the entry stays as the desktop left it. True when the entry is switched off so.
bool follow(const LaunchAtLoginService &loginItem, ConfigStore &store);

} // namespace DesktopLoginSwitch
