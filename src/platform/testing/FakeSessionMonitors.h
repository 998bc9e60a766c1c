#pragma once

#include "platform/DesktopSwitchMonitor.h"
#include "platform/GlobalClickMonitor.h"

// Global clicks and desktop switches that a test makes happen. Each reports only while started.
class FakeGlobalClickMonitor : public GlobalClickMonitor {
public:
    void start(PressHandler onPress) override { onPress_ = std::move(onPress); }
    void stop() override { onPress_ = {}; }

    bool isStarted() const { return static_cast<bool>(onPress_); }
    void press(QPointF pointer) {
        if (const PressHandler onPress = onPress_)
            onPress(pointer);
    }

private:
    PressHandler onPress_;
};

class FakeDesktopSwitchMonitor : public DesktopSwitchMonitor {
public:
    void start(std::function<void()> onSwitch) override { onSwitch_ = std::move(onSwitch); }
    void stop() override { onSwitch_ = {}; }

    bool isStarted() const { return static_cast<bool>(onSwitch_); }
    void switchDesktop() {
        if (const std::function<void()> onSwitch = onSwitch_)
            onSwitch();
    }

private:
    std::function<void()> onSwitch_;
};
