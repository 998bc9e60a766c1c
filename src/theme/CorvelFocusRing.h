#pragma once

#include <QRectF>

class QPainter;

// Keyboard focus on a control of the theme: a solid ring along the control's rounded outline,
// light on a dark fill and ink on a bright one, so that it stands out against either.
namespace CorvelFocusRing {

constexpr double lineWidth = 2;

enum class Ground { dark, bright };

// Strokes the ring inside `outline` (a rounded rectangle of corner `radius`): along its edge on
// a dark fill, a little farther in on a bright one.
void draw(QPainter &painter, const QRectF &outline, double radius, Ground ground = Ground::dark);

} // namespace CorvelFocusRing
