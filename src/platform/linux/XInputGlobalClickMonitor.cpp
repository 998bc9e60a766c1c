#include "platform/linux/XInputGlobalClickMonitor.h"

#include "platform/Log.h"
#include "platform/linux/X11EventConnection.h"

#include <QCursor>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

// Buttons 4 to 7 are the scroll wheel's steps.
bool isButtonPress(int button) {
    return button <= 3 || button >= 8;
}

} // namespace

XInputGlobalClickMonitor::XInputGlobalClickMonitor() = default;

XInputGlobalClickMonitor::~XInputGlobalClickMonitor() {
    stop();
}

void XInputGlobalClickMonitor::start(PressHandler onPress) {
    onPress_ = std::move(onPress);
    if (connect())
        selectRawPresses(true);
}

void XInputGlobalClickMonitor::stop() {
    onPress_ = {};
    if (connection_)
        selectRawPresses(false);
}

void XInputGlobalClickMonitor::setOwnWindowTest(std::function<bool()> pointerOverOwnWindow) {
    pointerOverOwnWindow_ = std::move(pointerOverOwnWindow);
}

bool XInputGlobalClickMonitor::connect() {
    if (connection_)
        return true;
    if (unavailable_)
        return false;
    auto connection = std::make_unique<X11EventConnection>();
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 2; // from 2.1 on, raw events arrive also while another client grabs the pointer
    if (!connection->isOpen() ||
        !XQueryExtension(connection->display(), "XInputExtension", &xinputOpcode_, &event,
                         &error) ||
        XIQueryVersion(connection->display(), &major, &minor) != Success) {
        qCWarning(lcLinks) << "Clicks in other applications cannot be watched: no XInput 2";
        unavailable_ = true;
        return false;
    }
    connection->setHandler([this](XEvent &event) { handle(event); });
    connection_ = std::move(connection);
    return true;
}

void XInputGlobalClickMonitor::selectRawPresses(bool enabled) {
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    if (enabled)
        XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
    XISelectEvents(connection_->display(), connection_->rootWindow(), &mask, 1);
    connection_->flush();
}

void XInputGlobalClickMonitor::handle(XEvent &event) {
    XGenericEventCookie &cookie = event.xcookie;
    if (cookie.type != GenericEvent || cookie.extension != xinputOpcode_ ||
        !XGetEventData(connection_->display(), &cookie))
        return;
    const bool press = cookie.evtype == XI_RawButtonPress &&
                       isButtonPress(static_cast<const XIRawEvent *>(cookie.data)->detail);
    XFreeEventData(connection_->display(), &cookie);
    if (!press || !onPress_)
        return;
    const QPointF pointer = QCursor::pos();
    // Our own windows see their own presses.
    if (QGuiApplication::topLevelAt(pointer.toPoint()) ||
        (pointerOverOwnWindow_ && pointerOverOwnWindow_()))
        return;
    if (const PressHandler onPress = onPress_)
        onPress(pointer);
}
