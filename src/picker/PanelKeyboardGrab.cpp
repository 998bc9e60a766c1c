#include "picker/PanelKeyboardGrab.h"

#include "platform/FreedKeyboardCatch.h"
#include "platform/Log.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace {

// Only X11 grabs the keyboard for a window; elsewhere a failed grab is no one else's.
bool platformGrabs() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

PanelKeyboardGrab::PanelKeyboardGrab(QWidget &panel) : QObject(&panel), panel_(panel) {
    retry_.setInterval(retryInterval);
    connect(&retry_, &QTimer::timeout, this, &PanelKeyboardGrab::attempt);
}

void PanelKeyboardGrab::setHeldKeysProbe(std::function<QList<quint32>()> probe) {
    heldKeys_ = std::move(probe);
}

void PanelKeyboardGrab::setFreedKeyboardCatch(FreedKeyboardCatch *freedCatch) {
    freedCatch_ = freedCatch;
}

void PanelKeyboardGrab::take() {
    awaitedKeys_.clear();
    // Qt hands every key press to the grabbing widget, whatever window it was meant for.
    panel_.grabKeyboard();
    taking_ = true;
    held_ = false;
    attempt();
}

// Every key that goes up reaches the grab, so the wait ends with the last key's release. Keys
// down now that were pressed before the grab are awaited too: their releases come here as well.
void PanelKeyboardGrab::releaseOnceKeysAreUp() {
    retry_.stop();
    stopCatching();
    awaitedKeys_ = held_ && heldKeys_ ? heldKeys_() : QList<quint32>();
    if (awaitedKeys_.isEmpty())
        release();
}

// Without detectable auto-repeat, X sends a release before every repeat, which Qt does not always
// tell from the real one (nor always the real one from a repeat's): on any key event, the keys are
// awaited only while the server still holds them down.
void PanelKeyboardGrab::keyReleased(quint32) {
    if (awaitedKeys_.isEmpty())
        return;
    const QList<quint32> down = heldKeys_();
    awaitedKeys_.removeIf([&](quint32 key) { return !down.contains(key); });
    if (!awaitedKeys_.isEmpty())
        return;
    release();
    if (onReleasedAfterKeysUp)
        onReleasedAfterKeysUp();
}

void PanelKeyboardGrab::release() {
    retry_.stop();
    stopCatching();
    awaitedKeys_.clear();
    if (taking_ && !held_ && platformGrabs())
        qCWarning(lcLinks, "The picker never got the keyboard: another application held it "
                           "while the picker was on screen");
    taking_ = false;
    held_ = false;
    panel_.releaseKeyboard();
}

// Asks the X server again; it answers AlreadyGrabbed while another client holds the keyboard.
void PanelKeyboardGrab::attempt() {
    QWindow *window = panel_.windowHandle();
    held_ = window && window->setKeyboardGrabEnabled(true);
    if (held_ || !platformGrabs()) {
        retry_.stop();
        stopCatching();
        return;
    }
    if (!retry_.isActive())
        retry_.start();
    if (freedCatch_ && !catching_) {
        catching_ = true;
        freedCatch_->start(*window, [this] {
            catching_ = false;
            attempt();
        });
    }
}

void PanelKeyboardGrab::stopCatching() {
    if (catching_ && freedCatch_)
        freedCatch_->stop();
    catching_ = false;
}
