#include "platform/linux/XTestCopyKeystroke.h"

#include "platform/Log.h"
#include "platform/linux/X11Display.h"

#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A window that vanishes while it is looked at is no error worth ending the process for.
int ignoreError(Display *, XErrorEvent *) {
    return 0;
}

bool hasProperty(Display *display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType,
                                          &type, &format, &items, &after, &data);
    if (data)
        XFree(data);
    return status == Success && type != None;
}

} // namespace

XTestCopyKeystroke::XTestCopyKeystroke(QByteArray displayName, bool waylandSession, QObject *parent)
    : QObject(parent), displayName_(std::move(displayName)), waylandSession_(waylandSession) {}

XTestCopyKeystroke::~XTestCopyKeystroke() {
    if (display_)
        XCloseDisplay(display_);
}

void XTestCopyKeystroke::postCopy(std::function<void(bool posted)> done) {
    if (!open()) {
        QTimer::singleShot(0, this, [done] { done(false); });
        return;
    }
    sendWhenReleased(0, done);
}

bool XTestCopyKeystroke::open() {
    if (display_ || unavailable_)
        return display_ != nullptr;
    display_ = openX11Display(displayName_);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    unavailable_ = display_ == nullptr;
    return display_ != nullptr;
}

bool XTestCopyKeystroke::keysHeld() const {
    // Any key still down would join the chord; the hotkey's own key also keeps our grab active,
    // and the chord would then reach that grab instead of the application in front.
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    for (const char byte : keys) {
        if (byte != 0)
            return true;
    }
    return false;
}

// The window manager marks every application window it manages with WM_STATE; the focus rests on
// such a window or inside it. On a Wayland session the focus is elsewhere (none, the root, or a
// window of the window manager's own) while a Wayland window has the keyboard.
bool XTestCopyKeystroke::focusIsOnAnX11Window() const {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    const Atom wmState = XInternAtom(display_, "WM_STATE", True);
    if (focus == None || focus == PointerRoot || wmState == None)
        return false;
    const Window root = DefaultRootWindow(display_);
    XErrorHandler previous = XSetErrorHandler(ignoreError);
    bool found = false;
    for (Window window = focus; window != None && window != root && !found;) {
        found = hasProperty(display_, window, wmState);
        Window rootReturn = None;
        Window parent = None;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, window, &rootReturn, &parent, &children, &count))
            parent = None;
        if (children)
            XFree(children);
        window = parent;
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return found;
}

void XTestCopyKeystroke::sendWhenReleased(int waitedMs, const std::function<void(bool)> &done) {
    if (!keysHeld() && waylandSession_ && !focusIsOnAnX11Window()) {
        qCInfo(lcSelection, "The focused window is no X11 window; no copy is sent");
        QTimer::singleShot(0, this, [done] { done(true); });
        return;
    }
    if (!keysHeld()) {
        const bool made = send();
        QTimer::singleShot(0, this, [done, made] { done(made); });
        return;
    }
    // Keys still held would turn the chord into another shortcut: no chord at all is safer.
    if (waitedMs >= releaseWaitMs) {
        qCInfo(lcSelection, "Keys are still held; no copy is sent");
        QTimer::singleShot(0, this, [done] { done(true); });
        return;
    }
    QTimer::singleShot(releasePollMs, this, [this, waitedMs, done] {
        sendWhenReleased(waitedMs + releasePollMs, done);
    });
}

bool XTestCopyKeystroke::send() {
    const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    const KeyCode insert = XKeysymToKeycode(display_, XK_Insert);
    if (control == 0 || insert == 0)
        return false;
    XTestFakeKeyEvent(display_, control, True, CurrentTime);
    XTestFakeKeyEvent(display_, insert, True, CurrentTime);
    XTestFakeKeyEvent(display_, insert, False, CurrentTime);
    XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XFlush(display_);
    return true;
}
