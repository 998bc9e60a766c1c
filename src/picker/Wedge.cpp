#include "picker/Wedge.h"

#include <cmath>
#include <numbers>

namespace {

QPointF pointAt(QPointF middle, double radius, double screenAngle) {
    return middle + QPointF(std::cos(screenAngle), std::sin(screenAngle)) * radius;
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

} // namespace

QPainterPath Wedge::path(QPointF middle) const {
    QPainterPath result;
    result.setFillRule(Qt::OddEvenFill);
    if (span >= 2 * std::numbers::pi - 0.0001) {
        result.addEllipse(middle, outer, outer);
        result.addEllipse(middle, inner, inner);
        return result;
    }
    // Angles from 3 o'clock, clockwise on screen; QPainterPath::arcTo counts counter-clockwise.
    const double a0 = center - span / 2 - std::numbers::pi / 2;
    const double a1 = center + span / 2 - std::numbers::pi / 2;
    const QRectF outerBox(middle.x() - outer, middle.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(middle.x() - inner, middle.y() - inner, 2 * inner, 2 * inner);
    result.moveTo(pointAt(middle, outer, a0));
    result.arcTo(outerBox, -degrees(a0), -degrees(a1 - a0));
    result.lineTo(pointAt(middle, inner, a1));
    result.arcTo(innerBox, -degrees(a1), degrees(a1 - a0));
    result.closeSubpath();
    return result;
}
