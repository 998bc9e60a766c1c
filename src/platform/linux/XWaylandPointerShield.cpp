#include "platform/linux/XWaylandPointerShield.h"

#include "platform/Log.h"
#include "platform/linux/X11EventConnection.h"

#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

XWaylandPointerShield::XWaylandPointerShield() = default;

XWaylandPointerShield::~XWaylandPointerShield() {
    if (connection_ && window_)
        XDestroyWindow(connection_->display(), window_);
}

bool XWaylandPointerShield::isAvailable() {
    return connect();
}

bool XWaylandPointerShield::connect() {
    if (connection_)
        return true;
    if (unavailable_)
        return false;
    auto connection = std::make_unique<X11EventConnection>();
    if (!connection->isOpen()) {
        unavailable_ = true;
        return false;
    }
    Display *display = connection->display();
    const Window root = connection->rootWindow();
    XWindowAttributes rootAttributes;
    XGetWindowAttributes(display, root, &rootAttributes);

    // Only a see-through window can cover the screens (XWayland always offers its visual).
    XVisualInfo visual;
    if (!XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &visual)) {
        unavailable_ = true;
        return false;
    }
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual.visual, AllocNone);
    attributes.background_pixel = 0;
    attributes.border_pixel = 0;
    attributes.override_redirect = True;
    attributes.event_mask = EnterWindowMask | PointerMotionMask | ButtonPressMask;
    window_ = XCreateWindow(
        display, root, 0, 0, unsigned(rootAttributes.width), unsigned(rootAttributes.height), 0, 32,
        InputOutput, visual.visual,
        CWOverrideRedirect | CWEventMask | CWColormap | CWBackPixel | CWBorderPixel, &attributes);
    XStoreName(display, window_, "Vorlotap pointer shield");
    connection->setHandler([this](XEvent &event) { handle(event); });
    connection_ = std::move(connection);
    return true;
}

QPointF XWaylandPointerShield::toQt(int x, int y) const {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QPointF(x, y) / ratio;
}

std::optional<QPointF> XWaylandPointerShield::queryPointer(bool *overAnX11Window) {
    Window root = None;
    Window child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int buttons = 0;
    if (!XQueryPointer(connection_->display(), connection_->rootWindow(), &root, &child, &rootX,
                       &rootY, &x, &y, &buttons))
        return std::nullopt;
    // Over a Wayland window XWayland puts the pointer on the bare root, where it left X11.
    *overAnX11Window = child != None;
    return toQt(rootX, rootY);
}

QPointF XWaylandPointerShield::pointerPosition() {
    if (!connect())
        return QCursor::pos();
    bool overAnX11Window = false;
    const std::optional<QPointF> known = queryPointer(&overAnX11Window);
    const bool alreadyCovering = covering_;
    cover();
    // Over an X11 window, or over the cover itself, XWayland knows where the pointer is.
    if (known && (overAnX11Window || alreadyCovering))
        return *known;
    if (const std::optional<QPointF> told = awaitPointer(pointerAnswerMs))
        return *told;
    if (!toldUnanswered_)
        qCInfo(lcLinks, "The compositor does not tell where a resting pointer is; the picker "
                        "opens where XWayland last saw the pointer");
    toldUnanswered_ = true;
    return known.value_or(QCursor::pos());
}

void XWaylandPointerShield::cover() {
    if (covering_)
        return;
    covering_ = true;
    XMapRaised(connection_->display(), window_);
    XFlush(connection_->display());
    // The cover is for the picker's session: without a monitor by the next turn, it goes.
    QTimer::singleShot(0, this, [this] {
        if (!watching_)
            uncover();
    });
}

void XWaylandPointerShield::uncover() {
    if (!covering_)
        return;
    covering_ = false;
    XUnmapWindow(connection_->display(), window_);
    connection_->flush();
}

// Blocks for at most `timeoutMs`: the answer comes from the compositor and XWayland, which need
// nothing from this thread. Compositors that pick the surface under the pointer again when a
// window appears (Mutter, KWin) answer within a frame; Weston answers only once the pointer moves.
std::optional<QPointF> XWaylandPointerShield::awaitPointer(int timeoutMs) {
    Display *display = connection_->display();
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            // XWayland itself reports entering the cover where it last saw the pointer; the
            // compositor's answer moves the pointer to where it really is.
            if (event.type == MotionNotify && event.xmotion.window == window_)
                return toQt(event.xmotion.x_root, event.xmotion.y_root);
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        ::poll(&descriptor, 1, int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return std::nullopt;
}

void XWaylandPointerShield::start(PressHandler onPress) {
    onPress_ = std::move(onPress);
    if (!connect())
        return;
    watching_ = true;
    cover();
}

void XWaylandPointerShield::stop() {
    onPress_ = {};
    watching_ = false;
    if (connection_)
        uncover();
}

void XWaylandPointerShield::handle(XEvent &event) {
    if (event.type != ButtonPress || event.xbutton.window != window_ || !watching_)
        return;
    // Buttons 4 to 7 are the scroll wheel's steps.
    const unsigned int button = event.xbutton.button;
    if (button >= 4 && button <= 7)
        return;
    if (const PressHandler onPress = onPress_)
        onPress(toQt(event.xbutton.x_root, event.xbutton.y_root));
}
