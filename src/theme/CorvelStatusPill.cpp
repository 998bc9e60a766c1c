#include "theme/CorvelStatusPill.h"

#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelShadow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr double dotSide = 6;
constexpr double spacing = 5;
constexpr double horizontalPadding = 9;
constexpr double verticalPadding = 4;
constexpr double glowMargin = 6;
} // namespace

CorvelStatusPill::CorvelStatusPill(const QString &text, Tone tone, QWidget *parent)
    : QWidget(parent), text(text), currentTone(tone) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void CorvelStatusPill::setStatus(const QString &newText, Tone tone) {
    if (newText == text && tone == currentTone)
        return;
    text = newText;
    currentTone = tone;
    dotGlow = QImage();
    setAccessibleName(text);
    updateGeometry();
    update();
}

QColor CorvelStatusPill::toneColor(Tone tone) {
    switch (tone) {
    case Tone::good:
        return CorvelPalette::cyan();
    case Tone::warning:
        return CorvelPalette::magenta();
    case Tone::neutral:
        return CorvelPalette::muted();
    }
    return CorvelPalette::muted();
}

QFont CorvelStatusPill::textFont() const {
    return withTracking(corvelFont(9.5, QFont::Bold, CorvelFontDesign::monospaced, logicalDpiY()),
                        0.8);
}

QSize CorvelStatusPill::sizeHint() const {
    const QFontMetricsF metrics(textFont(), this);
    return QSize(
        qCeil(2 * horizontalPadding + dotSide + spacing + metrics.horizontalAdvance(shownText())),
        qCeil(2 * verticalPadding + std::max(metrics.height(), dotSide)));
}

void CorvelStatusPill::paintEvent(QPaintEvent *) {
    const QColor color = toneColor(currentTone);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF capsule(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const double radius = capsule.height() / 2;
    painter.setPen(QPen(CorvelPalette::withOpacity(color, 0.45), 1));
    painter.setBrush(CorvelPalette::withOpacity(color, 0.1));
    painter.drawRoundedRect(capsule, radius, radius);

    const QPointF dot(horizontalPadding + dotSide / 2, height() / 2.0);
    if (dotGlow.isNull()) {
        const double side = dotSide + 2 * glowMargin;
        QImage shape(qCeil(side * devicePixelRatioF()), qCeil(side * devicePixelRatioF()),
                     QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        shape.setDevicePixelRatio(devicePixelRatioF());
        QPainter p(&shape);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(side / 2, side / 2), dotSide / 2, dotSide / 2);
        p.end();
        dotGlow = CorvelShadow::shadowOf(shape, color, 3);
    }
    painter.drawImage(dot - QPointF(dotSide / 2 + glowMargin, dotSide / 2 + glowMargin), dotGlow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(dot, dotSide / 2, dotSide / 2);

    painter.setFont(textFont());
    painter.setPen(color);
    const double x = horizontalPadding + dotSide + spacing;
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownText());
}
