#pragma once

#include <functional>

// Switches of the current virtual desktop (workspace).
class DesktopSwitchMonitor {
public:
    virtual ~DesktopSwitchMonitor() = default;

    // Reports every switch on the main thread until stop(). Starting again replaces the handler.
    virtual void start(std::function<void()> onSwitch) = 0;
    virtual void stop() = 0;
};
