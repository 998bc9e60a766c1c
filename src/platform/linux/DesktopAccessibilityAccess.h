#pragma once

#include "platform/AccessibilityAccess.h"

// On X11 any client may read the selection, so Vorlotap is always trusted. The settings page is
// the accessibility panel of whichever desktop is installed (GNOME, KDE Plasma, Xfce, MATE).
class DesktopAccessibilityAccess final : public AccessibilityAccess {
public:
    bool isTrusted(bool prompt) const override;
    bool openSettings() override;
};
