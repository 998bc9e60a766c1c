#pragma once

#include <QPainterPath>
#include <QPointF>

// An annular sector around a centre. Angles are radians from 12 o'clock, clockwise on screen.
struct Wedge {
    double center = 0; // the angle of the sector's middle
    double span = 0;   // its angular width
    double inner = 0;
    double outer = 0;

    // The outline for the even-odd rule: a full turn is a ring, not a disc.
    QPainterPath path(QPointF middle) const;

    bool operator==(const Wedge &) const = default;
};
