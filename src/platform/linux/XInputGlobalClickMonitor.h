#pragma once

#include "platform/GlobalClickMonitor.h"

#include <memory>

class X11EventConnection;

// Presses of the mouse buttons anywhere on the X display, seen as XInput2 raw events on the
// root window: they are only observed, never taken from the window that gets them. Presses over
// this application's own windows are left to those windows and not reported; scroll-wheel
// "buttons" are no presses.
class XInputGlobalClickMonitor : public GlobalClickMonitor {
public:
    XInputGlobalClickMonitor();
    ~XInputGlobalClickMonitor() override;

    void start(PressHandler onPress) override;
    void stop() override;

private:
    bool connect();
    void selectRawPresses(bool enabled);
    void handle(union _XEvent &event);

    std::unique_ptr<X11EventConnection> connection_;
    int xinputOpcode_ = -1;
    bool unavailable_ = false;
    PressHandler onPress_;
};
