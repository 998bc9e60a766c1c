#pragma once

#include "platform/ScreenGeometry.h"

// Screens and a pointer that a test sets.
class FakeScreenGeometry : public ScreenGeometry {
public:
    QPointF pointer;
    QList<ScreenArea> screenList;
    std::optional<ScreenArea> primary;

    QPointF pointerPosition() const override { return pointer; }
    QList<ScreenArea> screens() const override { return screenList; }
    std::optional<ScreenArea> primaryScreen() const override { return primary; }
};
