#pragma once

#include <QColor>
#include <QImage>

// Painted glows and shadows: a shape's alpha, blurred and filled with one colour. They are made
// once into images and cached by whoever draws them, never computed per frame.
namespace CorvelShadow {

// A Gaussian-like blur (three box passes) of a premultiplied image; `radius` is the shadow
// radius of the theme (the blur's standard deviation is half of it), in device-independent
// pixels. The image keeps its size, so leave a margin of about 1.5 × radius around the shape.
QImage blurred(const QImage &image, double radius);

// The shadow of `shape`: its alpha blurred by `radius`, filled with `color` (with its opacity).
QImage shadowOf(const QImage &shape, const QColor &color, double radius);

} // namespace CorvelShadow
