#pragma once

#include "SessionBus.h"

#include <QProcess>
#include <QString>

class VorlotapProcess;

// A private session bus with the desktop's accessibility bus (AT-SPI) behind it, as a desktop
// session starts them, so that a test can read vorlotap's windows as a screen reader does.
class AccessibilityBus {
public:
    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Starts both buses and points `vorlotap`, and what runs beside it, at them; before its start.
    bool start(VorlotapProcess &vorlotap, QString *error = nullptr);

private:
    SessionBus bus_;
    QProcess launcher_;
};
