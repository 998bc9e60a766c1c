#include "platform/linux/X11EventConnection.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#include <X11/Xlib.h>

namespace {

// The display Qt itself is connected to, so both connections see the same server.
QByteArray qtDisplayName() {
    if (auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display *display = x11->display())
            return QByteArray(DisplayString(display));
    }
    return {};
}

} // namespace

X11EventConnection::X11EventConnection() {
    const QByteArray name = qtDisplayName();
    if (name.isEmpty())
        return;
    display_ = XOpenDisplay(name.constData());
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
