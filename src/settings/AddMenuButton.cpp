#include "settings/AddMenuButton.h"

#include "platform/SymbolImages.h"
#include "theme/ButtonAccessibility.h"
#include "theme/CorvelFocusRing.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr double symbolSide = 12;
constexpr double symbolSpacing = 5;
} // namespace

AddMenuButton::AddMenuButton(QWidget *parent) : QToolButton(parent) {
    ButtonAccessibility::expose(this, QAccessible::ButtonMenu);
    setText(QStringLiteral("Add"));
    setAccessibleName(QStringLiteral("Add target"));
    setToolTip(QStringLiteral("Add a browser target"));
    setPopupMode(QToolButton::InstantPopup);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont AddMenuButton::labelFont() const {
    return corvelFont(12, QFont::Medium, CorvelFontDesign::rounded, logicalDpiY());
}

QSize AddMenuButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont(), this);
    return QSize(qCeil(20 + symbolSide + symbolSpacing + metrics.horizontalAdvance(text())),
                 qCeil(10 + std::max(metrics.height(), symbolSide)));
}

void AddMenuButton::paintEvent(QPaintEvent *) {
    using namespace CorvelPalette;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    painter.setBrush(withOpacity(panel(), isDown() ? 0.95 : 0.7));
    painter.setPen(QPen(withOpacity(cyan(), 0.45), 1));
    painter.drawRoundedRect(box, radius, radius);
    painter.drawImage(
        QPointF(10, (height() - symbolSide) / 2),
        SymbolImages::image(QStringLiteral("plus"), int(symbolSide), ice(), devicePixelRatioF()));
    painter.setFont(labelFont());
    painter.setPen(ice());
    painter.drawText(QRectF(10 + symbolSide + symbolSpacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus())
        CorvelFocusRing::draw(painter, QRectF(rect()), height() / 2.0);
}
