#include "picker/PickerLayout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

double baseItemSize(int count) {
    if (count <= 6)
        return 78;
    if (count <= 8)
        return 72;
    if (count <= 10)
        return 66;
    return 60;
}

// Neighbouring bubble centres stay at least item + 16 apart.
double baseRingRadius(int count, double item) {
    if (count <= 2)
        return 116;
    return std::max(116.0, std::ceil((item + 16) / (2 * std::sin(std::numbers::pi / count))));
}

double directionAngle(PickerLayout::ArrowDirection direction) {
    switch (direction) {
    case PickerLayout::ArrowDirection::up:
        return 0;
    case PickerLayout::ArrowDirection::right:
        return std::numbers::pi / 2;
    case PickerLayout::ArrowDirection::down:
        return std::numbers::pi;
    case PickerLayout::ArrowDirection::left:
        return 3 * std::numbers::pi / 2;
    }
    return 0;
}

} // namespace

PickerLayout::PickerLayout(int sliceCount, double userScale)
    : count(std::max(sliceCount, 0)), scale(clampedScale(userScale)) {
    const double item = baseItemSize(count);
    const double ring = baseRingRadius(count, item);
    itemSize = item * scale;
    ringRadius = ring * scale;
    centerSize = 84 * scale;
    discRadius = (ring + item / 2 + 16) * scale;
}

double PickerLayout::clampedScale(double scale) {
    if (!std::isfinite(scale))
        return 1.0;
    return std::clamp(scale, minimumScale, maximumScale);
}

PickerLayout PickerLayout::reduced(double factor) const {
    PickerLayout result = *this;
    result.scale *= factor;
    result.itemSize *= factor;
    result.ringRadius *= factor;
    result.centerSize *= factor;
    result.discRadius *= factor;
    return result;
}

double PickerLayout::fitFactor(QSizeF area) const {
    const double available = std::min(area.width(), area.height());
    if (!(available > 0))
        return 1;
    if (panelSide() <= available)
        return 1;
    double factor = available / panelSide();
    // Rounding may leave the reduced side a hair too long: a whole-pixel window would then be a
    // pixel larger than the area.
    while (factor > 0 && reduced(factor).panelSide() > available)
        factor = std::nextafter(factor, 0.0);
    return factor;
}

std::optional<int> PickerLayout::sliceIndexForAngle(double angle) const {
    if (count == 0 || !std::isfinite(angle))
        return std::nullopt;
    double turn = std::fmod(angle, twoPi);
    if (turn < 0)
        turn += twoPi;
    // std::round rounds halves away from zero; the nudge puts a border into the later slice.
    const auto nearest = static_cast<long long>(std::round(turn / (twoPi / count) + 1e-9));
    return static_cast<int>(nearest % count);
}

std::optional<int> PickerLayout::sliceIndexToward(ArrowDirection direction) const {
    return sliceIndexForAngle(directionAngle(direction));
}

std::optional<int> PickerLayout::sliceIndexForDigit(QChar character) const {
    const char16_t code = character.unicode();
    if (code < u'0' || code > u'9')
        return std::nullopt;
    const int slice = code == u'0' ? 9 : code - u'1';
    if (slice >= count)
        return std::nullopt;
    return slice;
}

double PickerLayout::sliceAngle(int index) const {
    return count <= 0 ? 0 : index * twoPi / count;
}

PickerLayout::Zone PickerLayout::zoneAt(QPointF offset) const {
    const double d = distance(offset);
    if (d <= centerSize / 2)
        return Zone::center();
    if (d > discRadius)
        return Zone::outside();
    const auto slice = sliceIndexForAngle(angle(offset));
    return slice ? Zone::slice(*slice) : Zone::outside();
}

QPointF PickerLayout::clampedCenter(QPointF point, double margin, const QRectF &area) {
    auto clampAxis = [margin](double value, double low, double length) {
        if (length < 2 * margin)
            return low + length / 2;
        return std::min(std::max(value, low + margin), low + length - margin);
    };
    return {clampAxis(point.x(), area.left(), area.width()),
            clampAxis(point.y(), area.top(), area.height())};
}

double PickerLayout::distance(QPointF offset) {
    return std::hypot(offset.x(), offset.y());
}

double PickerLayout::angle(QPointF offset) {
    return std::atan2(offset.x(), -offset.y());
}
