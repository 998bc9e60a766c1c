#include "platform/linux/XWaylandKeyboardGrab.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {
// Says on the X display Qt uses that `window` may grab the keyboard; false without one.
bool sayMayGrab(WId window);
} // namespace

XWaylandKeyboardGrab::XWaylandKeyboardGrab(QWindow *window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool XWaylandKeyboardGrab::eventFilter(QObject *watched, QEvent *event) {
    if (watched != window_)
        return false;
    if (event->type() == QEvent::Hide)
        told_ = false;
    else if (event->type() == QEvent::Expose && window_->isExposed() && !told_)
        mayGrab();
    return false;
}

void XWaylandKeyboardGrab::mayGrab() {
    if (!sayMayGrab(window_->winId()))
        return;
    told_ = true;
    // The grab taken before the compositor knew is asked for again.
    const QWidget *grabber = QWidget::keyboardGrabber();
    if (grabber && grabber->windowHandle() == window_)
        window_->setKeyboardGrabEnabled(true);
}

// Xlib's names (Expose, None...) clash with Qt's: it comes last.
#include <X11/Xlib.h>

namespace {

bool sayMayGrab(WId window) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = Window(window);
    message.xclient.message_type = XInternAtom(display, "_XWAYLAND_MAY_GRAB_KEYBOARD", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureNotifyMask | SubstructureRedirectMask, &message);
    XFlush(display);
    return true;
}

} // namespace
