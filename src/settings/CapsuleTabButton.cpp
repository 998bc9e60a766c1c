#include "settings/CapsuleTabButton.h"

#include "platform/SymbolImages.h"
#include "theme/ButtonAccessibility.h"
#include "theme/CorvelFocusRing.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 6;
constexpr double symbolSide = 13;
constexpr double symbolSpacing = 6;

QPainterPath capsule(const QRectF &box) {
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}
} // namespace

CapsuleTabButton::CapsuleTabButton(SettingsTab tab, QWidget *parent)
    : QAbstractButton(parent), shownTab(tab) {
    ButtonAccessibility::expose(this, QAccessible::RadioButton);
    setText(SettingsTabs::rawValue(tab));
    setAccessibleName(SettingsTabs::rawValue(tab));
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont CapsuleTabButton::labelFont() const {
    return corvelFont(12.5, QFont::DemiBold, CorvelFontDesign::rounded, logicalDpiY());
}

QSize CapsuleTabButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont(), this);
    return QSize(qCeil(2 * horizontalPadding + symbolSide + symbolSpacing +
                       metrics.horizontalAdvance(text())),
                 qCeil(2 * verticalPadding + std::max(metrics.height(), symbolSide)));
}

bool CapsuleTabButton::hitButton(const QPoint &position) const {
    return capsule(QRectF(rect())).contains(QPointF(position));
}

void CapsuleTabButton::paintEvent(QPaintEvent *) {
    using namespace CorvelPalette;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF box(rect());
    QColor textColor;
    if (isChecked()) {
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setColorAt(0, cyan());
        fill.setColorAt(1, violet());
        painter.fillPath(capsule(box), fill);
        textColor = ink();
    } else {
        painter.fillPath(capsule(box), withOpacity(panel(), 0.6));
        painter.setPen(QPen(withOpacity(cyan(), 0.25), 1));
        painter.drawPath(capsule(box.adjusted(0.5, 0.5, -0.5, -0.5)));
        textColor = ice();
    }
    if (hasFocus())
        CorvelFocusRing::draw(painter, box, box.height() / 2,
                              isChecked() ? CorvelFocusRing::Ground::bright
                                          : CorvelFocusRing::Ground::dark);
    const double left = horizontalPadding;
    painter.drawImage(QPointF(left, (height() - symbolSide) / 2),
                      SymbolImages::image(SettingsTabs::symbol(shownTab), int(symbolSide),
                                          textColor, devicePixelRatioF()));
    painter.setFont(labelFont());
    painter.setPen(textColor);
    painter.drawText(QRectF(left + symbolSide + symbolSpacing, 0, width(), height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());
}
