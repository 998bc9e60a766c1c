#include "platform/linux/XTestCopyKeystroke.h"

#include "platform/Log.h"
#include "platform/linux/X11Display.h"

#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

XTestCopyKeystroke::XTestCopyKeystroke(QByteArray displayName, QObject *parent)
    : QObject(parent), displayName_(std::move(displayName)) {}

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

void XTestCopyKeystroke::sendWhenReleased(int waitedMs, const std::function<void(bool)> &done) {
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
