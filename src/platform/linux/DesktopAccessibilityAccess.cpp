#include "platform/linux/DesktopAccessibilityAccess.h"

#include "platform/linux/SettingsCommand.h"

bool DesktopAccessibilityAccess::isTrusted(bool) const {
    return true;
}

bool DesktopAccessibilityAccess::openSettings() {
    return startFirstInstalled({
        {"gnome-control-center", {QStringLiteral("universal-access")}},
        {"systemsettings", {QStringLiteral("kcm_access")}},
        {"systemsettings5", {QStringLiteral("kcm_access")}},
        {"xfce4-accessibility-settings", {}},
        {"mate-at-properties", {}},
    });
}
