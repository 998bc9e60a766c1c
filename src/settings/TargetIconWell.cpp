#include "settings/TargetIconWell.h"

#include "theme/CorvelPalette.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal tileRadius = 18;
constexpr qreal iconRadius = 14;
constexpr int shadowRadius = 8;

} // namespace

TargetIconWell::TargetIconWell(QWidget *parent) : QWidget(parent) {
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Click or drop an image to set a custom icon"));
    setFixedSize(sizeHint());
}

void TargetIconWell::setIcon(const QImage &icon) {
    icon_ = icon;
    update();
}

QSize TargetIconWell::sizeHint() const {
    const int side = iconSide + 2 * padding + 2 * shadowRadius;
    return {side, side};
}

void TargetIconWell::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF tile =
        QRectF(rect()).adjusted(shadowRadius, shadowRadius, -shadowRadius, -shadowRadius);

    // The glow: a few widening strokes that fade outwards.
    const double glow = dropTargeted_ ? 0.6 : 0.25;
    for (int step = shadowRadius; step > 0; step -= 2) {
        painter.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(),
                                                       glow * 0.18 * (1 - double(step) / 10)),
                            step));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(tile, tileRadius, tileRadius);
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(CorvelPalette::withOpacity(CorvelPalette::ink(), 0.6));
    painter.drawRoundedRect(tile, tileRadius, tileRadius);

    const QRectF iconRect = tile.adjusted(padding, padding, -padding, -padding);
    if (!icon_.isNull()) {
        QSizeF drawn = icon_.deviceIndependentSize();
        drawn.scale(iconRect.size(), Qt::KeepAspectRatio);
        const QRectF target(iconRect.center() - QPointF(drawn.width(), drawn.height()) / 2, drawn);
        QPainterPath clip;
        clip.addRoundedRect(iconRect, iconRadius, iconRadius);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, icon_);
        painter.restore();
    }

    // The border lies inside the tile's edge.
    QPen border(CorvelPalette::withOpacity(CorvelPalette::cyan(), dropTargeted_ ? 1.0 : 0.25),
                dropTargeted_ ? 2 : 1);
    if (!dropTargeted_)
        border.setDashPattern({4, 3});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    const qreal inset = border.widthF() / 2;
    painter.drawRoundedRect(tile.adjusted(inset, inset, -inset, -inset), tileRadius - inset,
                            tileRadius - inset);
}

void TargetIconWell::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
}

void TargetIconWell::dragEnterEvent(QDragEnterEvent *event) {
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropTargeted(true);
}

void TargetIconWell::dragLeaveEvent(QDragLeaveEvent *) {
    setDropTargeted(false);
}

void TargetIconWell::dropEvent(QDropEvent *event) {
    setDropTargeted(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    // Only the first item counts; anything but a local file is ignored. The file is handed on
    // once the drop has ended, so that an alert about it never holds up the dragging application.
    if (urls.first().isLocalFile())
        QMetaObject::invokeMethod(
            this, [this, path = urls.first().toLocalFile()] { Q_EMIT fileDropped(path); },
            Qt::QueuedConnection);
}

void TargetIconWell::setDropTargeted(bool targeted) {
    if (dropTargeted_ == targeted)
        return;
    dropTargeted_ = targeted;
    update();
}
