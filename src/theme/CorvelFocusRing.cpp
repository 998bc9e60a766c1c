#include "theme/CorvelFocusRing.h"

#include "theme/CorvelPalette.h"

#include <QPainter>

namespace CorvelFocusRing {

void draw(QPainter &painter, const QRectF &outline, double radius, Ground ground) {
    // On a bright fill a dark ring at the very edge would only look like a thinner control: it
    // is drawn a line's width inside, with the fill showing on both sides of it.
    const double inset = (ground == Ground::bright ? 1.5 : 0.5) * lineWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(ground == Ground::bright ? CorvelPalette::ink() : CorvelPalette::text(), lineWidth));
    const double corner = qMax(0.0, radius - inset);
    painter.drawRoundedRect(outline.adjusted(inset, inset, -inset, -inset), corner, corner);
    painter.restore();
}

} // namespace CorvelFocusRing
