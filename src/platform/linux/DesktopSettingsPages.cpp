#include "platform/linux/DesktopSettingsPages.h"

#include "platform/linux/SettingsCommand.h"

bool DesktopSettingsPages::openDefaultApplications() {
    return startFirstInstalled({
        {"gnome-control-center", {QStringLiteral("default-apps")}},
        {"systemsettings", {QStringLiteral("kcm_componentchooser")}},
        {"systemsettings5", {QStringLiteral("componentchooser")}},
        {"xfce4-mime-settings", {}},
    });
}
