#include "platform/linux/X11EventConnection.h"

#include "platform/linux/X11Display.h"

#include <QSocketNotifier>

#include <X11/Xlib.h>

X11EventConnection::X11EventConnection() {
    // Only beside Qt on X11, so both connections see the same server.
    const QByteArray name = qtX11DisplayName();
    if (name.isEmpty())
        return;
    display_ = openX11Display(name);
    if (!display_)
        return;
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { readEvents(); });
}

X11EventConnection::~X11EventConnection() {
    notifier_.reset();
    if (display_)
        XCloseDisplay(display_);
}

unsigned long X11EventConnection::rootWindow() const {
    return display_ ? DefaultRootWindow(display_) : 0;
}

void X11EventConnection::flush() {
    if (!display_)
        return;
    XFlush(display_);
    readEvents();
}

void X11EventConnection::readEvents() {
    while (display_ && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (const Handler handler = handler_)
            handler(event);
    }
}
