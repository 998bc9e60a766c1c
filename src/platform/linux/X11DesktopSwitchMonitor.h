#pragma once

#include "platform/DesktopSwitchMonitor.h"

#include <memory>
#include <optional>

class X11EventConnection;

// Switches of the virtual desktop, seen as changes of the root window's _NET_CURRENT_DESKTOP
// property, which the window manager keeps. A rewrite of the same desktop is no switch.
class X11DesktopSwitchMonitor : public DesktopSwitchMonitor {
public:
    X11DesktopSwitchMonitor();
    ~X11DesktopSwitchMonitor() override;

    void start(std::function<void()> onSwitch) override;
    void stop() override;

private:
    bool connect();
    void watchRoot(bool enabled);
    std::optional<long> currentDesktop() const;
    void handle(union _XEvent &event);

    std::unique_ptr<X11EventConnection> connection_;
    unsigned long currentDesktopAtom_ = 0;
    std::optional<long> lastDesktop_;
    std::function<void()> onSwitch_;
};
