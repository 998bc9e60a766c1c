#pragma once

#include <QObject>

class QWindow;

// Lets the picker take the keyboard on a Wayland session while a Wayland window has the focus.
// When an X11 window grabs the keyboard, XWayland asks the compositor for it (the
// zwp_xwayland_keyboard_grab protocol); GNOME's Mutter grants that only to a window that said it
// may grab, with the _XWAYLAND_MAY_GRAB_KEYBOARD message, which Mutter reads once the window is on
// screen. So each time `window` appears, this says so and grabs the keyboard again if the window
// holds it. Nothing happens unless Qt runs on X11; on an X11 session the message is unknown and
// ignored.
class XWaylandKeyboardGrab : public QObject {
public:
    explicit XWaylandKeyboardGrab(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mayGrab();

    QWindow *window_;
    bool told_ = false; // for this showing
};
