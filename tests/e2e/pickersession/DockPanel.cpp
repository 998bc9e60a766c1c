#include "DockPanel.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

DockPanel::DockPanel(const QString &display, int height)
    : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
    if (!display_)
        return;
    const int screen = DefaultScreen(display_);
    const int width = DisplayWidth(display_, screen);
    top_ = DisplayHeight(display_, screen) - height;
    const Window panel =
        XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, top_, unsigned(width),
                            unsigned(height), 0, 0, WhitePixel(display_, screen));
    Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM,
                    32, PropModeReplace, reinterpret_cast<unsigned char *>(&dock), 1);
    // Left, right, top and bottom, then where along each edge the reservation lies.
    long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False),
                    XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char *>(strut), 12);
    XChangeProperty(display_, panel, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char *>(strut), 4);
    XStoreName(display_, panel, "panel");
    XMapWindow(display_, panel);
    XSync(display_, False);
}

DockPanel::~DockPanel() {
    if (display_)
        XCloseDisplay(display_);
}

bool DockPanel::isReserved() {
    if (!display_)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display_, DefaultRootWindow(display_),
                           XInternAtom(display_, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    // The first desktop's x, y, width and height.
    const long *area = reinterpret_cast<const long *>(data);
    const bool reserved = count == 4 && area[1] + area[3] <= top_;
    XFree(data);
    return reserved;
}
