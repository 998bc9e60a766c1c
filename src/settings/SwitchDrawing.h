#pragma once

#include <QRectF>

class QAbstractButton;
class QPainter;

// The one look of every on/off switch of the settings and welcome windows: a capsule track with
// a round knob, filled with the accent gradient while on, and a focus ring around the track.
namespace SwitchDrawing {

// Room kept around the track for the focus ring, which leaves a gap of a pixel.
constexpr double ringMargin = 3;

// Draws `toggle`'s track (with its knob and, while focused, its ring) in `track`.
void paint(QPainter &painter, const QAbstractButton &toggle, const QRectF &track);

} // namespace SwitchDrawing
