#include "theme/CorvelPalette.h"

namespace CorvelPalette {

QColor color(double red, double green, double blue) {
    return QColor::fromRgbF(red, green, blue);
}

const QColor &ink() {
    static const QColor value = color(0.02, 0.03, 0.08);
    return value;
}
const QColor &deepNavy() {
    static const QColor value = color(0.04, 0.06, 0.14);
    return value;
}
const QColor &panel() {
    static const QColor value = color(0.07, 0.10, 0.20);
    return value;
}
const QColor &cyan() {
    static const QColor value = color(0.0, 0.9, 1.0);
    return value;
}
const QColor &ice() {
    static const QColor value = color(0.45, 0.95, 1.0);
    return value;
}
const QColor &violet() {
    static const QColor value = color(0.66, 0.33, 0.97);
    return value;
}
const QColor &magenta() {
    static const QColor value = color(0.93, 0.28, 0.60);
    return value;
}
const QColor &text() {
    static const QColor value = color(0.94, 0.97, 1.0);
    return value;
}
const QColor &muted() {
    static const QColor value = color(0.65, 0.72, 0.82);
    return value;
}

const QColor &windowBackground() {
    return ink();
}

QColor withOpacity(const QColor &base, double opacity) {
    QColor result = base;
    result.setAlphaF(static_cast<float>(base.alphaF() * opacity));
    return result;
}

QConicalGradient accentGradient(QPointF center) {
    // Qt's conical gradient turns counter-clockwise on screen, so the stops run backwards to give
    // cyan, violet, magenta, cyan clockwise from 3 o'clock.
    QConicalGradient gradient(center, 0);
    gradient.setColorAt(0.0, cyan());
    gradient.setColorAt(1.0 / 3, magenta());
    gradient.setColorAt(2.0 / 3, violet());
    gradient.setColorAt(1.0, cyan());
    return gradient;
}

} // namespace CorvelPalette
