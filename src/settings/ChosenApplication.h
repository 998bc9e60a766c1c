#pragma once

#include <QString>

// An application the user picked from the installed ones: its desktop-entry id stands for the
// bundle identifier, its Name for the display name.
struct ChosenApplication {
    QString bundleID;
    QString displayName;

    bool operator==(const ChosenApplication &) const = default;
};
