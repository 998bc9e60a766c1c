#include "theme/CorvelPanelBackground.h"

#include "theme/CorvelPalette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

void fillHaze(QPainter &painter, const QRectF &area, QPointF corner, const QColor &color,
              double startRadius, double endRadius) {
    QRadialGradient haze(corner, endRadius);
    haze.setColorAt(startRadius / endRadius, color);
    haze.setColorAt(1, Qt::transparent);
    painter.fillRect(area, haze);
}

} // namespace

CorvelPanelBackground::CorvelPanelBackground(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage CorvelPanelBackground::render(QSize size, double devicePixelRatio) {
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), QSizeF(size));
    QLinearGradient ground(area.topLeft(), area.bottomRight());
    ground.setColorAt(0, CorvelPalette::deepNavy());
    ground.setColorAt(1, CorvelPalette::ink());
    painter.fillRect(area, ground);
    fillHaze(painter, area, area.topRight(),
             CorvelPalette::withOpacity(CorvelPalette::violet(), 0.12), 20, 420);
    fillHaze(painter, area, area.bottomLeft(),
             CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.08), 10, 360);
    return image;
}

void CorvelPanelBackground::paintEvent(QPaintEvent *) {
    if (cached.deviceIndependentSize() != QSizeF(size()) ||
        cached.devicePixelRatio() != devicePixelRatioF())
        cached = render(size(), devicePixelRatioF());
    QPainter(this).drawImage(QPointF(0, 0), cached);
}
