#pragma once

#include "platform/SettingsPages.h"

// Counts the pages it was asked to open; `available` says whether the desktop has them.
class FakeSettingsPages : public SettingsPages {
public:
    bool available = true;
    int defaultApplicationsOpened = 0;

    bool openDefaultApplications() override {
        if (available)
            ++defaultApplicationsOpened;
        return available;
    }
};
