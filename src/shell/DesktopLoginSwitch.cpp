#include "shell/DesktopLoginSwitch.h"

#include "model/ConfigStore.h"
#include "platform/Log.h"
#include "services/LaunchAtLoginService.h"

namespace DesktopLoginSwitch {

bool follow(const LaunchAtLoginService &loginItem, ConfigStore &store) {
    if (!loginItem.isSwitchedOffByDesktop())
        return false;
    if (store.config().launchAtLogin) {
        qCInfo(lcLoginItem,
               "The desktop's startup settings switched the login item %s off; launchAtLogin is "
               "now false and the entry stays as the desktop left it",
               qUtf8Printable(loginItem.entryPath()));
        store.update([](AppConfig &config) { config.launchAtLogin = false; });
    }
    return true;
}

} // namespace DesktopLoginSwitch
