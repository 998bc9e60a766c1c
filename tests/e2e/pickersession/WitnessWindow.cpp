#include "WitnessWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

WitnessWindow::WitnessWindow(const QString &display)
    : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
    if (!display_)
        return;
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes{};
    attributes.event_mask = KeyPressMask | ButtonPressMask;
    window_ = XCreateWindow(display_, RootWindow(display_, screen), 0, 0,
                            unsigned(DisplayWidth(display_, screen)),
                            unsigned(DisplayHeight(display_, screen)), 0, CopyFromParent,
                            InputOutput, CopyFromParent, CWEventMask, &attributes);
    XStoreName(display_, window_, "witness");
    XMapRaised(display_, window_);
    XSync(display_, False);
}

WitnessWindow::~WitnessWindow() {
    if (display_)
        XCloseDisplay(display_);
}

bool WitnessWindow::isReady() {
    if (!display_)
        return false;
    readEvents();
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window_, &attributes) || attributes.map_state != IsViewable)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    if (focus == window_)
        return true;
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    askToBeActivated();
    XSync(display_, False);
    return false;
}

// A window manager that is still taking the window in may give the focus elsewhere after
// XSetInputFocus: asking it as a pager would makes it give the window the focus itself.
void WitnessWindow::askToBeActivated() {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // the request comes from a pager
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

QStringList WitnessWindow::keys() {
    readEvents();
    return keys_;
}

int WitnessWindow::clicks() {
    readEvents();
    return clicks_;
}

void WitnessWindow::readEvents() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.xany.window != window_)
            continue;
        if (event.type == ButtonPress) {
            ++clicks_;
        } else if (event.type == KeyPress) {
            char text[8];
            KeySym symbol = NoSymbol;
            XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
            const char *name = XKeysymToString(symbol);
            keys_.append(QString::fromLatin1(name ? name : "?"));
        }
    }
}
