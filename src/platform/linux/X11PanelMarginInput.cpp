#include "platform/linux/X11PanelMarginInput.h"

#include "platform/linux/X11Display.h"

#include <QCoreApplication>
#include <QWindow>
#include <cmath>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// Buttons 4 to 7 are the scroll wheel's steps: no button in Qt's sense.
Qt::MouseButton buttonOf(xcb_button_t detail) {
    switch (detail) {
    case 1:
        return Qt::LeftButton;
    case 2:
        return Qt::MiddleButton;
    case 3:
        return Qt::RightButton;
    default:
        return Qt::NoButton;
    }
}

// The buttons held before the event.
Qt::MouseButtons buttonsOf(uint16_t state) {
    Qt::MouseButtons buttons;
    if (state & XCB_BUTTON_MASK_1)
        buttons |= Qt::LeftButton;
    if (state & XCB_BUTTON_MASK_2)
        buttons |= Qt::MiddleButton;
    if (state & XCB_BUTTON_MASK_3)
        buttons |= Qt::RightButton;
    return buttons;
}

} // namespace

X11PanelMarginInput::X11PanelMarginInput() : connection_(qtX11Connection()) {
    if (!connection_)
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11PanelMarginInput::~X11PanelMarginInput() {
    if (!connection_)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (window_) {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
}

bool X11PanelMarginInput::makeWindow() {
    if (window_)
        return true;
    if (!connection_)
        return false;
    window_ = xcb_generate_id(connection_);
    const uint32_t values[] = {1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_POINTER_MOTION};
    xcb_create_window(connection_, 0, window_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    return true;
}

void X11PanelMarginInput::cover(const QWindow &panel, const QRect &frame, Handler handler) {
    if (!makeWindow())
        return;
    handler_ = std::move(handler);
    ratio_ = panel.devicePixelRatio();
    const auto native = [this](int value) {
        return static_cast<uint32_t>(static_cast<int32_t>(std::lround(value * ratio_)));
    };
    const uint32_t geometry[] = {native(frame.x()),
                                 native(frame.y()),
                                 native(frame.width()),
                                 native(frame.height()),
                                 static_cast<uint32_t>(panel.winId()),
                                 XCB_STACK_MODE_BELOW};
    xcb_configure_window(connection_, window_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_SIBLING |
                             XCB_CONFIG_WINDOW_STACK_MODE,
                         geometry);
    if (!covering_)
        xcb_map_window(connection_, window_);
    covering_ = true;
    xcb_flush(connection_);
}

void X11PanelMarginInput::uncover() {
    handler_ = {};
    if (!covering_)
        return;
    covering_ = false;
    xcb_unmap_window(connection_, window_);
    xcb_flush(connection_);
}

bool X11PanelMarginInput::isUnderPointer() const {
    if (!covering_)
        return false;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr);
    const bool over = reply && reply->child == window_;
    std::free(reply);
    return over;
}

// Seen first, and left to Qt and the other filters afterwards (the input's time counts).
bool X11PanelMarginInput::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (covering_ && eventType == "xcb_generic_event_t")
        report(message);
    return false;
}

// Press, release and motion events share their layout up to the state.
void X11PanelMarginInput::report(const void *message) {
    const auto *generic = static_cast<const xcb_generic_event_t *>(message);
    const uint8_t type = generic->response_type & ~0x80;
    if (type != XCB_BUTTON_PRESS && type != XCB_BUTTON_RELEASE && type != XCB_MOTION_NOTIFY)
        return;
    const auto *event = static_cast<const xcb_button_press_event_t *>(message);
    // The handler may end the picker's session, and this cover with it: call a copy.
    const Handler handler = handler_;
    if (event->event != window_ || !handler)
        return;
    const QPointF global = QPointF(event->root_x, event->root_y) / ratio_;
    const Qt::MouseButtons before = buttonsOf(event->state);
    if (type == XCB_MOTION_NOTIFY) {
        handler(QEvent::MouseMove, Qt::NoButton, before, global);
        return;
    }
    const Qt::MouseButton button = buttonOf(event->detail);
    if (button == Qt::NoButton)
        return;
    if (type == XCB_BUTTON_PRESS)
        handler(QEvent::MouseButtonPress, button, before | button, global);
    else
        handler(QEvent::MouseButtonRelease, button, before & ~button, global);
}
