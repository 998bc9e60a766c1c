#include "platform/linux/X11WindowSummons.h"

#include "platform/linux/X11Display.h"

#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

namespace {

// A window that is on every workspace has this desktop.
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
// The request comes from an ordinary application, not a pager.
constexpr std::uint32_t fromApplication = 1;

struct Connection {
    xcb_connection_t *xcb = nullptr;
    xcb_window_t root = XCB_NONE;
};

std::optional<std::uint32_t> cardinal(const Connection &connection, xcb_window_t window,
                                      const char *name) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection.xcb,
                               xcb_get_property(connection.xcb, 0, window,
                                                internXcbAtom(connection.xcb, name),
                                                XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < int(sizeof(std::uint32_t)))
        return std::nullopt;
    return *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
}

// The server's time now: the time stamp of a property change on a window of our own.
std::uint32_t serverTime(const Connection &connection) {
    const xcb_window_t probe = xcb_generate_id(connection.xcb);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection.xcb, XCB_COPY_FROM_PARENT, probe, connection.root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_change_property(connection.xcb, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(connection.xcb);
    std::uint32_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection.xcb)) {
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
        if (found)
            time = reinterpret_cast<xcb_property_notify_event_t *>(event)->time;
        std::free(event);
        if (found)
            break;
    }
    xcb_destroy_window(connection.xcb, probe);
    return time;
}

void askWindowManager(const Connection &connection, xcb_window_t window, const char *message,
                      std::uint32_t first, std::uint32_t second) {
    xcb_client_message_event_t event = {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internXcbAtom(connection.xcb, message);
    event.data.data32[0] = first;
    event.data.data32[1] = second;
    xcb_send_event(connection.xcb, 0, connection.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

void summonX11Window(quintptr window) {
    const QByteArray display = qtX11DisplayName();
    if (display.isEmpty() || !window)
        return;
    // A connection of our own: the time stamp's event must not go to Qt's.
    int screen = 0;
    Connection connection{xcb_connect(display.constData(), &screen)};
    if (xcb_connection_has_error(connection.xcb)) {
        xcb_disconnect(connection.xcb);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.xcb));
    for (int i = 0; i < screen && screens.rem; ++i)
        xcb_screen_next(&screens);
    connection.root = screens.data->root;

    const xcb_window_t target = xcb_window_t(window);
    const auto current = cardinal(connection, connection.root, "_NET_CURRENT_DESKTOP");
    const auto desktop = cardinal(connection, target, "_NET_WM_DESKTOP");
    if (current && desktop && *desktop != *current && *desktop != allDesktops)
        askWindowManager(connection, target, "_NET_WM_DESKTOP", *current, fromApplication);
    askWindowManager(connection, target, "_NET_ACTIVE_WINDOW", fromApplication,
                     serverTime(connection));
    xcb_flush(connection.xcb);
    xcb_disconnect(connection.xcb);
}
