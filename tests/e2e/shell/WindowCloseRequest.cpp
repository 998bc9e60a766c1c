#include "WindowCloseRequest.h"

#include <X11/Xlib.h>

bool sendWindowCloseRequest(const QString &display, unsigned long window) {
    Display *connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = long(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    request.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(connection, window, False, NoEventMask, &request);
    XSync(connection, False);
    XCloseDisplay(connection);
    return sent != 0;
}
