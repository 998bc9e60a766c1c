#include "theme/CorvelButtons.h"

#include "platform/SymbolImages.h"
#include "theme/ButtonAccessibility.h"
#include "theme/CorvelFocusRing.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelMotion.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelShadow.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QtMath>

namespace CorvelPrimaryButtonStyle {

CorvelButtonLook look(bool pressed, bool enabled) {
    return {pressed ? 0.85 : 1.0, enabled ? 0.35 : 0.0, pressed ? 2.0 : 8.0, pressed ? 0.97 : 1.0,
            enabled ? 1.0 : 0.4};
}

QMarginsF padding() {
    return {16, 7, 16, 7};
}

double fontSize() {
    return 13;
}

} // namespace CorvelPrimaryButtonStyle

namespace CorvelSecondaryButtonStyle {

CorvelButtonLook look(bool pressed, bool enabled) {
    const double opacity = enabled ? (pressed ? 0.75 : 1.0) : 0.35;
    return {pressed ? 0.95 : 0.7, 0, 0, 1, opacity};
}

QMarginsF padding(bool compact) {
    return compact ? QMarginsF(10, 5, 10, 5) : QMarginsF(14, 7, 14, 7);
}

double fontSize(bool compact) {
    return compact ? 12 : 13;
}

} // namespace CorvelSecondaryButtonStyle

namespace {

double mix(double from, double to, double amount) {
    return from + (to - from) * amount;
}

QPainterPath capsulePath(const QRectF &box) {
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}

} // namespace

CorvelButton::CorvelButton(const QString &text, Kind kind, bool compact, QWidget *parent)
    : QPushButton(parent), buttonKind(kind), compact(compact),
      pressAnimation(new QVariantAnimation(this)) {
    ButtonAccessibility::expose(this, QAccessible::Button);
    setText(text);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(pressAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        pressAmount = value.toDouble();
        update();
    });
    connect(this, &QPushButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QPushButton::released, this, [this] { animatePress(false); });
}

// The primary button springs into and out of its pressed look; the secondary one just switches.
void CorvelButton::animatePress(bool pressed) {
    const double target = pressed ? 1 : 0;
    pressAnimation->stop();
    if (buttonKind == Kind::secondary) {
        pressAmount = target;
        update();
        return;
    }
    const CorvelAnimation &spring = CorvelMotion::snappySpring();
    pressAnimation->setStartValue(pressAmount);
    pressAnimation->setEndValue(target);
    pressAnimation->setEasingCurve(spring.curve);
    pressAnimation->setDuration(qRound(spring.duration * 1000));
    pressAnimation->start();
}

CorvelButtonLook CorvelButton::currentLook() const {
    const bool enabled = isEnabled();
    const auto lookOf = [this, enabled](bool pressed) {
        return buttonKind == Kind::primary ? CorvelPrimaryButtonStyle::look(pressed, enabled)
                                           : CorvelSecondaryButtonStyle::look(pressed, enabled);
    };
    const CorvelButtonLook up = lookOf(false);
    const CorvelButtonLook down = lookOf(true);
    const double t = pressAmount;
    return {mix(up.fillOpacity, down.fillOpacity, t), mix(up.glowOpacity, down.glowOpacity, t),
            mix(up.glowRadius, down.glowRadius, t), mix(up.scale, down.scale, t),
            mix(up.opacity, down.opacity, t)};
}

QFont CorvelButton::labelFont() const {
    const bool primary = buttonKind == Kind::primary;
    const double size = primary ? CorvelPrimaryButtonStyle::fontSize()
                                : CorvelSecondaryButtonStyle::fontSize(compact);
    return corvelFont(size, primary ? QFont::DemiBold : QFont::Medium, CorvelFontDesign::rounded,
                      logicalDpiY());
}

void CorvelButton::setSymbol(const QString &symbol) {
    symbolName = symbol;
    updateGeometry();
    update();
}

double CorvelButton::symbolSide() const {
    if (symbolName.isEmpty())
        return 0;
    return buttonKind == Kind::primary ? CorvelPrimaryButtonStyle::fontSize()
                                       : CorvelSecondaryButtonStyle::fontSize(compact);
}

namespace {
// Between a symbol and the text after it.
constexpr double symbolSpacing = 5;
} // namespace

// Button texts are written as Qt writes them, "&&" for an ampersand: a lone "&" would make the
// next letter a keyboard mnemonic and vanish from what a screen reader says. The capsule shows
// the text as read.
QString CorvelButton::shownText() const {
    const QString written = text();
    QString shown;
    shown.reserve(written.size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] != u'&')
            shown += written[i];
        else if (i + 1 < written.size() && written[i + 1] == u'&')
            shown += written[++i];
    }
    return shown;
}

double CorvelButton::glowMargin() const {
    return buttonKind == Kind::primary ? 10 : 1;
}

QSize CorvelButton::sizeHint() const {
    const QFontMetricsF metrics(labelFont(), this);
    const QMarginsF padding = buttonKind == Kind::primary
                                  ? CorvelPrimaryButtonStyle::padding()
                                  : CorvelSecondaryButtonStyle::padding(compact);
    const double margin = 2 * glowMargin();
    double content = metrics.horizontalAdvance(shownText());
    if (!symbolName.isEmpty())
        content += symbolSide() + (shownText().isEmpty() ? 0 : symbolSpacing);
    return QSize(qCeil(content + padding.left() + padding.right() + margin),
                 qCeil(metrics.height() + padding.top() + padding.bottom() + margin));
}

QRectF CorvelButton::capsule() const {
    const double margin = glowMargin();
    return QRectF(rect()).adjusted(margin, margin, -margin, -margin);
}

bool CorvelButton::hitButton(const QPoint &position) const {
    return capsulePath(capsule()).contains(QPointF(position));
}

void CorvelButton::paintEvent(QPaintEvent *) {
    const CorvelButtonLook look = currentLook();
    const QRectF box = capsule();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setOpacity(look.opacity);
    painter.translate(box.center());
    painter.scale(look.scale, look.scale);
    painter.translate(-box.center());

    const QPainterPath shape = capsulePath(box);
    if (buttonKind == Kind::primary) {
        if (look.glowOpacity > 0) {
            const double dpr = devicePixelRatioF();
            const QString key = QStringLiteral("%1x%2@%3 r%4 a%5")
                                    .arg(width())
                                    .arg(height())
                                    .arg(dpr)
                                    .arg(qRound(look.glowRadius * 4))
                                    .arg(look.glowOpacity);
            if (key != glowLook) {
                QImage silhouette(size() * dpr, QImage::Format_ARGB32_Premultiplied);
                silhouette.fill(Qt::transparent);
                silhouette.setDevicePixelRatio(dpr);
                QPainter p(&silhouette);
                p.setRenderHint(QPainter::Antialiasing);
                p.fillPath(capsulePath(box), Qt::black);
                p.end();
                glow = CorvelShadow::shadowOf(
                    silhouette, CorvelPalette::withOpacity(CorvelPalette::cyan(), look.glowOpacity),
                    look.glowRadius);
                glowLook = key;
            }
            painter.drawImage(QPointF(0, 0), glow);
        }
        QLinearGradient fill(box.topLeft(), box.topRight());
        fill.setColorAt(0, CorvelPalette::withOpacity(CorvelPalette::cyan(), look.fillOpacity));
        fill.setColorAt(1, CorvelPalette::withOpacity(CorvelPalette::violet(), look.fillOpacity));
        painter.fillPath(shape, fill);
        painter.setPen(CorvelPalette::ink());
    } else {
        painter.fillPath(shape,
                         CorvelPalette::withOpacity(CorvelPalette::panel(), look.fillOpacity));
        const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::ice(), 0.45), 1));
        painter.drawPath(capsulePath(inner));
        painter.setPen(CorvelPalette::ice());
    }
    painter.setFont(labelFont());
    if (symbolName.isEmpty()) {
        painter.drawText(box, Qt::AlignCenter, shownText());
    } else {
        const double side = symbolSide();
        const double textWidth = QFontMetricsF(labelFont(), this).horizontalAdvance(shownText());
        const double contentWidth = side + (shownText().isEmpty() ? 0 : symbolSpacing + textWidth);
        const double left = box.center().x() - contentWidth / 2;
        painter.drawImage(QPointF(left, box.center().y() - side / 2),
                          SymbolImages::image(symbolName, qRound(side), painter.pen().color(),
                                              devicePixelRatioF()));
        painter.drawText(
            QRectF(left + side + symbolSpacing, box.top(), textWidth + 1, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter, shownText());
    }
    if (hasFocus() && focusPolicy() != Qt::NoFocus)
        CorvelFocusRing::draw(painter, box, box.height() / 2,
                              buttonKind == Kind::primary ? CorvelFocusRing::Ground::bright
                                                          : CorvelFocusRing::Ground::dark);
}
