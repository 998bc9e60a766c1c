#include "theme/CorvelBrandMark.h"

#include "theme/CorvelPalette.h"
#include "theme/CorvelShadow.h"

#include <QPainter>
#include <QtMath>

namespace {

// Room for the blur and the core's glow around the mark.
constexpr double glowMargin = 8;

QImage canvas(double side, double dpr) {
    QImage image(qCeil(side * dpr), qCeil(side * dpr), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    return image;
}

} // namespace

CorvelBrandMark::CorvelBrandMark(double size, QWidget *parent) : QWidget(parent), side(size) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QString()); // decorative
}

QList<CorvelBrandMark::Ring> CorvelBrandMark::rings(double size) {
    using Paint = Ring::Paint;
    return {{Paint::violetHaze, 0.92 * size, 0.08 * size},
            {Paint::accentGradient, 0.82 * size, 0.07 * size},
            {Paint::violet, 0.58 * size, 0.03 * size},
            {Paint::core, 0.14 * size, 0}};
}

QImage CorvelBrandMark::render(double size, double dpr) {
    const double full = size + 2 * glowMargin;
    const QPointF c(full / 2, full / 2);
    QImage result = canvas(full, dpr);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Ring &ring : rings(size)) {
        const double radius = ring.diameter / 2;
        QImage layer = canvas(full, dpr);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        switch (ring.paint) {
        case Ring::Paint::violetHaze:
        case Ring::Paint::violet:
        case Ring::Paint::accentGradient: {
            const QBrush brush = ring.paint == Ring::Paint::accentGradient
                                     ? QBrush(CorvelPalette::accentGradient(c))
                                     : QBrush(CorvelPalette::withOpacity(
                                           CorvelPalette::violet(),
                                           ring.paint == Ring::Paint::violetHaze ? 0.45 : 0.7));
            QPen pen(brush, ring.lineWidth);
            pen.setMiterLimit(10);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(c, radius, radius);
            break;
        }
        case Ring::Paint::core:
            p.setPen(Qt::NoPen);
            p.setBrush(CorvelPalette::text());
            p.drawEllipse(c, radius, radius);
            break;
        }
        p.end();
        if (ring.paint == Ring::Paint::violetHaze)
            layer = CorvelShadow::blurred(layer, 2 * 2); // a blur of radius 2 (σ = 2)
        if (ring.paint == Ring::Paint::core)
            painter.drawImage(
                QPointF(0, 0),
                CorvelShadow::shadowOf(layer,
                                       CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.9), 4));
        painter.drawImage(QPointF(0, 0), layer);
    }
    return result;
}

QSize CorvelBrandMark::sizeHint() const {
    return QSize(qCeil(side), qCeil(side));
}

void CorvelBrandMark::paintEvent(QPaintEvent *) {
    if (cached.isNull() || cached.devicePixelRatio() != devicePixelRatioF())
        cached = render(side, devicePixelRatioF());
    QPainter painter(this);
    const QSizeF size = cached.deviceIndependentSize();
    painter.drawImage(QRectF(rect()).center() - QPointF(size.width() / 2, size.height() / 2),
                      cached);
}
