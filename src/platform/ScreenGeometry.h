#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

// One screen in global desktop coordinates (y grows downwards): its whole frame and its work
// area (without panels and docks).
struct ScreenArea {
    QRectF frame;
    QRectF workArea;

    bool operator==(const ScreenArea &) const = default;
};

// The pointer and the screens, as windows are placed against them.
class ScreenGeometry {
public:
    virtual ~ScreenGeometry() = default;

    virtual QPointF pointerPosition() const = 0;
    // Every screen, in the system's order.
    virtual QList<ScreenArea> screens() const = 0;
    // The primary screen; none when there is no screen at all.
    virtual std::optional<ScreenArea> primaryScreen() const = 0;
};
