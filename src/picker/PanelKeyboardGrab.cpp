#include "picker/PanelKeyboardGrab.h"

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

void PanelKeyboardGrab::take() {
    // Qt hands every key press to the grabbing widget, whatever window it was meant for.
    panel_.grabKeyboard();
    taking_ = true;
    held_ = false;
    attempt();
}

void PanelKeyboardGrab::release() {
    retry_.stop();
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
    if (held_ || !platformGrabs())
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
}
