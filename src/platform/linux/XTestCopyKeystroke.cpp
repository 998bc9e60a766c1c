#include "platform/linux/XTestCopyKeystroke.h"

#include "platform/Log.h"

#include <QGuiApplication>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

QByteArray qtDisplayName() {
    if (auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display *display = x11->display())
            return QByteArray(DisplayString(display));
    }
    return {};
}

} // namespace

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
    const QByteArray name = displayName_.isEmpty() ? qtDisplayName() : displayName_;
    display_ = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
    int event = 0, error = 0, major = 0, minor = 0;
    if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    unavailable_ = display_ == nullptr;
    return display_ != nullptr;
}

bool XTestCopyKeystroke::modifiersHeld() const {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    XModifierKeymap *map = XGetModifierMapping(display_);
    bool held = false;
    // Shift, Control, Mod1 (Alt) and Mod4 (Super); the lock modifiers do not count.
    for (int modifier : {ShiftMapIndex, ControlMapIndex, Mod1MapIndex, Mod4MapIndex}) {
        for (int k = 0; map && k < map->max_keypermod; ++k) {
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
            if (code != 0 && (keys[code / 8] & (1 << (code % 8))))
                held = true;
        }
    }
    if (map)
        XFreeModifiermap(map);
    return held;
}

void XTestCopyKeystroke::sendWhenReleased(int waitedMs, const std::function<void(bool)> &done) {
    if (!modifiersHeld()) {
        const bool made = send();
        QTimer::singleShot(0, this, [done, made] { done(made); });
        return;
    }
    // Keys still held would turn the chord into another shortcut: no chord at all is safer.
    if (waitedMs >= releaseWaitMs) {
        qCInfo(lcSelection, "Modifier keys are still held; no copy is sent");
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
