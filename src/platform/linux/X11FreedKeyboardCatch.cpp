#include "platform/linux/X11FreedKeyboardCatch.h"

#include "platform/linux/X11Display.h"

#include <QCoreApplication>
#include <QWindow>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// The window whose keys reach the focus now: the focus window, or the root window while the
// focus follows the pointer; 0 without a focus.
xcb_window_t keyWindow(xcb_connection_t *connection) {
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!focus)
        return 0;
    xcb_window_t window = focus->focus;
    std::free(focus);
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT)
        window = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    return window;
}

} // namespace

X11FreedKeyboardCatch::X11FreedKeyboardCatch() : connection_(qtX11Connection()) {
    if (connection_)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

X11FreedKeyboardCatch::~X11FreedKeyboardCatch() {
    if (!connection_)
        return;
    stop();
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11FreedKeyboardCatch::start(const QWindow &window, std::function<void()> onCaught) {
    stop();
    if (!connection_)
        return;
    const xcb_window_t focus = keyWindow(connection_);
    if (focus == 0)
        return;
    const xcb_void_cookie_t grab =
        xcb_grab_key_checked(connection_, 0, focus, XCB_MOD_MASK_ANY, XCB_GRAB_ANY,
                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    if (xcb_generic_error_t *error = xcb_request_check(connection_, grab)) {
        std::free(error);
        return;
    }
    grabbedOn_ = focus;
    caughtOn_ = focus;
    target_ = static_cast<std::uint32_t>(window.winId());
    onCaught_ = std::move(onCaught);
}

void X11FreedKeyboardCatch::stop() {
    onCaught_ = {};
    if (!connection_ || grabbedOn_ == 0)
        return;
    xcb_ungrab_key(connection_, XCB_GRAB_ANY, grabbedOn_, XCB_MOD_MASK_ANY);
    xcb_flush(connection_);
    grabbedOn_ = 0;
}

// Seen before Qt, which knows nothing of the focus window and would drop the key.
bool X11FreedKeyboardCatch::nativeEventFilter(const QByteArray &eventType, void *message,
                                              qintptr *) {
    if (caughtOn_ == 0 || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_key_press_event_t *>(message);
    const uint8_t type = event->response_type & ~0x80;
    // The window's own retry may have taken the keyboard while the caught key was on its way:
    // the key is still the window's.
    if ((type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) || event->event != caughtOn_)
        return false;
    event->event = target_;
    event->child = XCB_NONE;
    // The caller takes the keyboard for its window now: this client holds it already.
    const std::function<void()> onCaught = onCaught_;
    stop();
    if (onCaught)
        onCaught();
    return false;
}
