#include "settings/StatusPillButton.h"

#include "theme/ButtonAccessibility.h"
#include "theme/CorvelFocusRing.h"

#include <QPainter>

namespace {
// Room around the pill for the focus ring.
constexpr int ringMargin = 2;
} // namespace

StatusPillButton::StatusPillButton(const QString &text, CorvelStatusPill::Tone tone,
                                   const QString &help, QWidget *parent)
    : QAbstractButton(parent), statusPill(new CorvelStatusPill(text, tone, this)) {
    ButtonAccessibility::expose(this, QAccessible::Button);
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
    CorvelFocusRing::draw(painter, QRectF(rect()), height() / 2.0);
}
