#pragma once

#include <QColor>
#include <QConicalGradient>
#include <QPointF>

// The one dark palette of every window and panel: navy grounds, cyan and violet accents,
// magenta for warnings.
namespace CorvelPalette {

// The theme's only way of making a palette colour (sRGB, opaque).
QColor color(double red, double green, double blue);

const QColor &ink();      // darkest ground, text on the primary button
const QColor &deepNavy(); // start of the background gradient
const QColor &panel();    // fill of cards, secondary buttons and the HUD
const QColor &cyan();     // the accent
const QColor &ice();      // section titles, secondary buttons
const QColor &violet();
const QColor &magenta(); // warnings
const QColor &text();    // primary text
const QColor &muted();   // secondary text

// The background colour of themed windows (the values of ink).
const QColor &windowBackground();

// A palette colour at an opacity.
QColor withOpacity(const QColor &color, double opacity);

// Cyan, violet, magenta and cyan again around `center`, starting at 3 o'clock and turning
// clockwise on screen, so that it closes without a seam.
QConicalGradient accentGradient(QPointF center);

} // namespace CorvelPalette
