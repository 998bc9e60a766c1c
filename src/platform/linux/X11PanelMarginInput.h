#pragma once

#include "platform/PanelMarginInput.h"

#include <QAbstractNativeEventFilter>
#include <cstdint>

struct xcb_connection_t;

// The picker panel's margin on X11: an input-only window (it draws nothing) over the panel's
// frame, stacked just beneath the panel, on Qt's own connection so that it stays in order with
// Qt's requests for the panel. The X server cannot take input beyond a window's shape, so the
// panel cut to its disc cannot keep its margin itself. The window's mouse events are read before
// Qt, which knows nothing of the window, passes them by.
class X11PanelMarginInput : public PanelMarginInput, public QAbstractNativeEventFilter {
public:
    // Uses Qt's connection when Qt runs on X11; else nothing happens.
    X11PanelMarginInput();
    ~X11PanelMarginInput() override;
    X11PanelMarginInput(const X11PanelMarginInput &) = delete;
    X11PanelMarginInput &operator=(const X11PanelMarginInput &) = delete;

    void cover(const QWindow &panel, const QRect &frame, Handler handler) override;
    void uncover() override;

    // Whether the pointer is over the margin now, where presses are the picker's own.
    bool isUnderPointer() const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool makeWindow();
    void report(const void *event);

    xcb_connection_t *connection_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t window_ = 0;
    bool covering_ = false;
    double ratio_ = 1; // device pixels per device-independent pixel
    Handler handler_;
};
