#pragma once

#include "platform/AccessibilityAccess.h"

// Trust as the test sets it; counts how often the settings were asked for.
class FakeAccessibilityAccess final : public AccessibilityAccess {
public:
    bool isTrusted(bool prompt) const override {
        if (prompt)
            ++prompts;
        return trusted;
    }
    bool openSettings() override {
        ++settingsOpened;
        return settingsExist;
    }

    bool trusted = true;
    bool settingsExist = true;
    mutable int prompts = 0;
    int settingsOpened = 0;
};
