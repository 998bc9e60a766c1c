#pragma once

#include "platform/FreedKeyboardCatch.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>

struct xcb_connection_t;

// On X11, a passive grab of every key on the window that has the focus (the root window when the
// focus follows the pointer): the X server hands the first key pressed while no other grab is
// active to it, and the grab becomes the picker's. The caught key is then passed on to Qt as a
// key of the waiting window. A focus window on which another program grabbed keys cannot take
// this grab: the window's own attempts go on. Uses Qt's connection; nothing happens without one.
class X11FreedKeyboardCatch : public FreedKeyboardCatch, public QAbstractNativeEventFilter {
public:
    X11FreedKeyboardCatch();
    ~X11FreedKeyboardCatch() override;
    X11FreedKeyboardCatch(const X11FreedKeyboardCatch &) = delete;
    X11FreedKeyboardCatch &operator=(const X11FreedKeyboardCatch &) = delete;

    void start(const QWindow &window, std::function<void()> onCaught) override;
    void stop() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    xcb_connection_t *connection_ = nullptr;
    std::uint32_t grabbedOn_ = 0; // the window of the passive grab; 0 while none
    std::uint32_t caughtOn_ = 0;  // keys reported on it are the waiting window's
    std::uint32_t target_ = 0;    // the waiting window
    std::function<void()> onCaught_;
};
