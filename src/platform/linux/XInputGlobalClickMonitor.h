#pragma once

#include "platform/GlobalClickMonitor.h"

#include <functional>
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

    // Windows of this application that Qt does not know (the picker's margin): whether a press at
    // the pointer now lands on one.
    void setOwnWindowTest(std::function<bool()> pointerOverOwnWindow);

private:
    bool connect();
    void selectRawPresses(bool enabled);
    void handle(union _XEvent &event);

    std::unique_ptr<X11EventConnection> connection_;
    int xinputOpcode_ = -1;
    bool unavailable_ = false;
    PressHandler onPress_;
    std::function<bool()> pointerOverOwnWindow_;
};
