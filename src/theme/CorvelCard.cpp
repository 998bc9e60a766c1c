#include "theme/CorvelCard.h"

#include "theme/CorvelPalette.h"

#include <QPainter>
#include <QVBoxLayout>

CorvelCard::CorvelCard(int padding, QWidget *parent)
    : QWidget(parent), content(new QVBoxLayout(this)) {
    content->setContentsMargins(padding, padding, padding, padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void CorvelCard::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    constexpr double radius = 14;
    painter.setPen(Qt::NoPen);
    painter.setBrush(CorvelPalette::withOpacity(CorvelPalette::panel(), 0.55));
    painter.drawRoundedRect(box, radius, radius);
    // The border lies inside the card, so stacked cards show two separate lines.
    painter.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.14), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}
