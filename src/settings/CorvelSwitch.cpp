#include "settings/CorvelSwitch.h"

#include "settings/SwitchAccessibility.h"
#include "theme/CorvelPalette.h"

#include <QPainter>

namespace {
// Room around the track for the focus ring.
constexpr int ringMargin = 2;
} // namespace

CorvelSwitch::CorvelSwitch(Size size, QWidget *parent)
    : QAbstractButton(parent), controlSize(size) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    SwitchAccessibility::expose(this);
}

QSize CorvelSwitch::sizeHint() const {
    switch (controlSize) {
    case Size::mini:
        return QSize(26, 15) + QSize(2 * ringMargin, 2 * ringMargin);
    case Size::small:
        return QSize(32, 18) + QSize(2 * ringMargin, 2 * ringMargin);
    case Size::regular:
        return QSize(40, 22) + QSize(2 * ringMargin, 2 * ringMargin);
    }
    return {};
}

void CorvelSwitch::paintEvent(QPaintEvent *) {
    using namespace CorvelPalette;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QRectF track = QRectF(rect()).adjusted(ringMargin, ringMargin, -ringMargin, -ringMargin);
    const double radius = track.height() / 2;
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(cyan());
    } else {
        painter.setPen(QPen(withOpacity(ice(), 0.35), 1));
        painter.setBrush(withOpacity(panel(), 0.9));
    }
    painter.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? ink() : ice());
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(cyan(), 0.9), 1.5));
        const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}
