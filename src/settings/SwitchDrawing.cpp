#include "settings/SwitchDrawing.h"

#include "theme/CorvelFocusRing.h"
#include "theme/CorvelPalette.h"

#include <QAbstractButton>
#include <QPainter>

namespace SwitchDrawing {

void paint(QPainter &painter, const QAbstractButton &toggle, const QRectF &track) {
    using namespace CorvelPalette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!toggle.isEnabled())
        painter.setOpacity(0.45);
    const double radius = track.height() / 2;
    if (toggle.isChecked()) {
        QLinearGradient fill(track.topLeft(), track.topRight());
        fill.setColorAt(0, cyan());
        fill.setColorAt(1, violet());
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(track, radius, radius);
    } else {
        painter.setPen(QPen(withOpacity(cyan(), 0.3), 1));
        painter.setBrush(withOpacity(panel(), 0.9));
        painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    }
    const double knob = track.height() - 4;
    const double knobX = toggle.isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(toggle.isChecked() ? ink() : ice());
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
    painter.restore();
    if (toggle.hasFocus()) {
        const QRectF ring = track.adjusted(-ringMargin, -ringMargin, ringMargin, ringMargin);
        CorvelFocusRing::draw(painter, ring, ring.height() / 2);
    }
}

} // namespace SwitchDrawing
