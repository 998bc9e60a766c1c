#pragma once

#include "platform/ScreenGeometry.h"

class XWaylandPointerShield;

// The pointer and the screens as Qt sees them, in device-independent pixels.
class QtScreenGeometry : public ScreenGeometry {
public:
    // With a shield, the pointer is asked of the compositor through it (on XWayland).
    explicit QtScreenGeometry(XWaylandPointerShield *shield = nullptr) : shield_(shield) {}

    QPointF pointerPosition() const override;
    QList<ScreenArea> screens() const override;
    std::optional<ScreenArea> primaryScreen() const override;

private:
    XWaylandPointerShield *shield_;
};
