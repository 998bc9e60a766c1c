#include "picker/PickerPanelFrame.h"

#include <cmath>

namespace {

// A screen holds the points of its left and top edges, not those of its right and bottom ones,
// so a point on the border between two screens belongs to exactly one.
bool holds(const QRectF &frame, QPointF point) {
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top() &&
           point.y() < frame.bottom();
}

} // namespace

QRectF pickerWorkArea(QPointF pointer, const ScreenGeometry &screens) {
    for (const ScreenArea &screen : screens.screens()) {
        if (holds(screen.frame, pointer))
            return screen.workArea;
    }
    if (const std::optional<ScreenArea> primary = screens.primaryScreen())
        return primary->workArea;
    return QRectF(pointer - QPointF(500, 500), QSizeF(1000, 1000));
}

QRectF pickerPanelFrame(QPointF pointer, const PickerLayout &layout,
                        const ScreenGeometry &screens) {
    const QRectF area = pickerWorkArea(pointer, screens);
    const QPointF center = PickerLayout::clampedCenter(pointer, layout.discRadius, area);
    const double side = layout.panelSide();
    const QPointF origin(std::round(center.x() - side / 2), std::round(center.y() - side / 2));
    return QRectF(origin, QSizeF(side, side));
}
