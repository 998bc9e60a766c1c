#include "platform/linux/X11DesktopSwitchMonitor.h"

#include "platform/linux/X11EventConnection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

X11DesktopSwitchMonitor::X11DesktopSwitchMonitor() = default;

X11DesktopSwitchMonitor::~X11DesktopSwitchMonitor() {
    stop();
}

void X11DesktopSwitchMonitor::start(std::function<void()> onSwitch) {
    onSwitch_ = std::move(onSwitch);
    if (!connect())
        return;
    watchRoot(true);
    lastDesktop_ = currentDesktop();
}

void X11DesktopSwitchMonitor::stop() {
    onSwitch_ = {};
    if (connection_)
        watchRoot(false);
}

bool X11DesktopSwitchMonitor::connect() {
    if (connection_)
        return true;
    auto connection = std::make_unique<X11EventConnection>();
    if (!connection->isOpen())
        return false;
    currentDesktopAtom_ = XInternAtom(connection->display(), "_NET_CURRENT_DESKTOP", False);
    connection->setHandler([this](XEvent &event) { handle(event); });
    connection_ = std::move(connection);
    return true;
}

void X11DesktopSwitchMonitor::watchRoot(bool enabled) {
    XSelectInput(connection_->display(), connection_->rootWindow(),
                 enabled ? PropertyChangeMask : NoEventMask);
    connection_->flush();
}

std::optional<long> X11DesktopSwitchMonitor::currentDesktop() const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    const int status =
        XGetWindowProperty(connection_->display(), connection_->rootWindow(), currentDesktopAtom_,
                           0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data);
    std::optional<long> desktop;
    if (status == Success && type == XA_CARDINAL && format == 32 && count == 1)
        desktop = *reinterpret_cast<const long *>(data);
    if (data)
        XFree(data);
    return desktop;
}

void X11DesktopSwitchMonitor::handle(XEvent &event) {
    if (event.type != PropertyNotify || event.xproperty.atom != currentDesktopAtom_ || !onSwitch_)
        return;
    const std::optional<long> desktop = currentDesktop();
    if (desktop == lastDesktop_)
        return;
    lastDesktop_ = desktop;
    if (const std::function<void()> onSwitch = onSwitch_)
        onSwitch();
}
