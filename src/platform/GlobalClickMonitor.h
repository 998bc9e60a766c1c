#pragma once

#include <QPointF>
#include <functional>

// Mouse-button presses anywhere on the desktop, in other applications too. The presses are only
// observed: they still reach the window under the pointer.
class GlobalClickMonitor {
public:
    using PressHandler = std::function<void(QPointF pointerPosition)>;

    virtual ~GlobalClickMonitor() = default;

    // Reports every press with the pointer position (global coordinates) read when it was seen,
    // on the main thread, until stop(). Starting again replaces the handler.
    virtual void start(PressHandler onPress) = 0;
    virtual void stop() = 0;
};
