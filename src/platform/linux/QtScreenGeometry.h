#pragma once

#include "platform/ScreenGeometry.h"

// The pointer and the screens as Qt sees them, in device-independent pixels.
class QtScreenGeometry : public ScreenGeometry {
public:
    QPointF pointerPosition() const override;
    QList<ScreenArea> screens() const override;
    std::optional<ScreenArea> primaryScreen() const override;
};
