#include "platform/linux/X11UserTime.h"

#include "platform/linux/X11Display.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

// XInput 2 event types that are input in the window manager's sense.
constexpr std::uint16_t xiKeyPress = 2, xiKeyRelease = 3, xiButtonPress = 4, xiButtonRelease = 5,
                        xiTouchBegin = 18, xiTouchEnd = 20;

std::uint32_t timeAt(const void *event, std::size_t offset) {
    std::uint32_t time = 0;
    std::memcpy(&time, static_cast<const char *>(event) + offset, sizeof time);
    return time;
}

int xinputOpcode(xcb_connection_t *connection) {
    const char name[] = "XInputExtension";
    xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
        connection, xcb_query_extension(connection, sizeof name - 1, name), nullptr);
    const int opcode = reply && reply->present ? reply->major_opcode : -1;
    std::free(reply);
    return opcode;
}

} // namespace

X11UserTime::X11UserTime() {
    xcb_connection_t *connection = qtX11Connection();
    if (!connection)
        return;
    xinputOpcode_ = xinputOpcode(connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    watching_ = true;
}

X11UserTime::~X11UserTime() {
    if (watching_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<std::uint32_t> X11UserTime::inputTime(const void *xcbEvent, int xinputOpcode) {
    const auto *event = static_cast<const xcb_generic_event_t *>(xcbEvent);
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
        return timeAt(xcbEvent, offsetof(xcb_key_press_event_t, time));
    case XCB_GE_GENERIC: {
        const auto *generic = static_cast<const xcb_ge_generic_event_t *>(xcbEvent);
        if (xinputOpcode < 0 || generic->extension != xinputOpcode)
            return std::nullopt;
        switch (generic->event_type) {
        case xiKeyPress:
        case xiKeyRelease:
        case xiButtonPress:
        case xiButtonRelease:
        case xiTouchBegin:
        case xiTouchEnd:
            // A device event: type and device (two bytes each) come before its time.
            return timeAt(xcbEvent, offsetof(xcb_ge_generic_event_t, event_type) + 4);
        default:
            return std::nullopt;
        }
    }
    default:
        return std::nullopt;
    }
}

bool X11UserTime::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType == "xcb_generic_event_t") {
        if (const std::optional<std::uint32_t> time = inputTime(message, xinputOpcode_))
            noteInput(*time);
    }
    return false;
}

void X11UserTime::noteInput(std::uint32_t serverTime) {
    if (serverTime != 0)
        latest_ = serverTime;
}

QByteArray X11UserTime::startupId() {
    if (latest_ == 0)
        return {};
    // Unique for this launch: program, process, host and a sequence number, then the time.
    return QByteArrayLiteral("vorlotap-") + QByteArray::number(QCoreApplication::applicationPid()) +
           '-' + QHostInfo::localHostName().toUtf8() + '-' + QByteArray::number(++launches_) +
           "_TIME" + QByteArray::number(latest_);
}
