#pragma once

#include <QColor>
#include <QImage>
#include <QRadialGradient>

// Painted glows and shadows: a shape's alpha, blurred and filled with one colour. They are made
// once into images and cached by whoever draws them, never computed per frame.
namespace CorvelShadow {

// A Gaussian-like blur (three box passes) of a premultiplied image; `radius` is the shadow
// radius of the theme (the blur's standard deviation is half of it), in device-independent
// pixels. The image keeps its size, so leave a margin of about 1.5 × radius around the shape.
QImage blurred(const QImage &image, double radius);

// The shadow of `shape`: its alpha blurred by `radius`, filled with `color` (with its opacity).
QImage shadowOf(const QImage &shape, const QColor &color, double radius);

// The shadow of a filled circle of `radius` around `center`, as a radial gradient to fill a
// circle of radius + 1.5 × blurRadius with: no image and no blur needed.
QRadialGradient circleShadow(QPointF center, double radius, const QColor &color, double blurRadius);
double circleShadowReach(double blurRadius);

} // namespace CorvelShadow
