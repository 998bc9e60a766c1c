#include "settings/StatusPillButton.h"

#include "theme/CorvelPalette.h"

#include <QPainter>

namespace {
// Room around the pill for the focus ring.
constexpr int ringMargin = 2;
} // namespace

StatusPillButton::StatusPillButton(const QString &text, CorvelStatusPill::Tone tone,
                                   const QString &help, QWidget *parent)
    : QAbstractButton(parent), statusPill(new CorvelStatusPill(text, tone, this)) {
    statusPill->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusPill->move(ringMargin, ringMargin);
    setText(text);
    setToolTip(help);
    setAccessibleName(text);
    setAccessibleDescription(help);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    statusPill->resize(statusPill->sizeHint());
}

QSize StatusPillButton::sizeHint() const {
    return statusPill->sizeHint() + QSize(2 * ringMargin, 2 * ringMargin);
}

void StatusPillButton::paintEvent(QPaintEvent *) {
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.9), 1.5));
    const QRectF ring = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
}
