#include "shell/TrayImage.h"

#include "theme/CorvelPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int sliceCount = 6;
constexpr double sliceGapDegrees = 14;

// The picker in a 16-unit square: six slices of a ring around a centre dot.
QPainterPath slices() {
    const QPointF centre(8, 8);
    constexpr double inner = 4.2, outer = 7.6;
    QPainterPath path;
    for (int i = 0; i < sliceCount; ++i) {
        // Qt counts angles counter-clockwise from three o'clock; the first slice starts at twelve.
        const double start = 90 - i * 360.0 / sliceCount - sliceGapDegrees / 2;
        const double sweep = -(360.0 / sliceCount - sliceGapDegrees);
        QPainterPath slice;
        slice.arcMoveTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer),
                        start);
        slice.arcTo(QRectF(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer), start,
                    sweep);
        slice.arcTo(QRectF(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner),
                    start + sweep, -sweep);
        slice.closeSubpath();
        path.addPath(slice);
    }
    return path;
}

QPainterPath centreDot() {
    QPainterPath path;
    path.addEllipse(QPointF(8, 8), 2.2, 2.2);
    return path;
}

QPainterPath pauseSign() {
    QPainterPath path;
    path.addRoundedRect(QRectF(5.6, 4.6, 1.8, 6.8), 0.5, 0.5);
    path.addRoundedRect(QRectF(8.6, 4.6, 1.8, 6.8), 0.5, 0.5);
    return path;
}

void drawWithRim(QPainter &painter, const QPainterPath &shape, double opacity) {
    painter.setOpacity(opacity);
    painter.strokePath(shape,
                       QPen(CorvelPalette::ink(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, CorvelPalette::text());
}

} // namespace

namespace TrayImage {

QString themeName(bool paused) {
    return paused ? QStringLiteral("vorlotap-paused-symbolic")
                  : QStringLiteral("vorlotap-symbolic");
}

QIcon icon(bool paused) {
    QIcon themed = QIcon::fromTheme(themeName(paused));
    if (!themed.isNull())
        return themed;
    QIcon ownDrawing;
    for (int size : {16, 22, 24, 32, 48, 64})
        ownDrawing.addPixmap(QPixmap::fromImage(drawn(paused, size)));
    return ownDrawing;
}

QImage drawn(bool paused, int logicalSize, double devicePixelRatio) {
    const int side = qRound(logicalSize * devicePixelRatio);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 16-unit drawing, inset so that the rim stays inside the image.
    const double scale = logicalSize / 17.0;
    painter.translate(logicalSize / 2.0, logicalSize / 2.0);
    painter.scale(scale, scale);
    painter.translate(-8, -8);
    if (paused) {
        drawWithRim(painter, slices(), 0.6);
        drawWithRim(painter, pauseSign(), 1);
    } else {
        drawWithRim(painter, slices(), 1);
        drawWithRim(painter, centreDot(), 1);
    }
    return image;
}

} // namespace TrayImage
