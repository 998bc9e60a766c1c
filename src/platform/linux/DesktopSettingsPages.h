#pragma once

#include "platform/SettingsPages.h"

// Opens the settings application of whichever desktop is installed (GNOME, KDE Plasma, Xfce).
class DesktopSettingsPages : public SettingsPages {
public:
    bool openDefaultApplications() override;
};
