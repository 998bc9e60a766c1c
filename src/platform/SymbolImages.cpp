#include "platform/SymbolImages.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

// Symbol name -> freedesktop symbolic icon name.
const QHash<QString, QString> &iconNames() {
    static const QHash<QString, QString> table{
        {"globe", "web-browser-symbolic"},
        {"doc.on.clipboard", "edit-copy-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"lock.fill", "changes-prevent-symbolic"},
        {"link", "insert-link-symbolic"},
        {"exclamationmark.triangle", "dialog-warning-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"checkmark", "object-select-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"plus", "list-add-symbolic"},
        {"minus", "list-remove-symbolic"},
        {"power", "system-shutdown-symbolic"},
        {"questionmark.circle", "help-about-symbolic"},
        {"person.crop.circle", "avatar-default-symbolic"},
        {"keyboard", "input-keyboard-symbolic"},
        {"doc.text", "text-x-generic-symbolic"},
        {"arrow.triangle.2.circlepath", "view-refresh-symbolic"},
        {"arrow.triangle.branch", "media-playlist-shuffle-symbolic"},
        {"slider.horizontal.3", "preferences-system-symbolic"},
        {"slider.horizontal.below.rectangle", "preferences-desktop-display-symbolic"},
        {"text.magnifyingglass", "edit-find-symbolic"},
        {"play.circle", "media-playback-start-symbolic"},
        {"pause.circle", "media-playback-pause-symbolic"},
        {"arrow.up", "go-up-symbolic"},
        {"arrow.down", "go-down-symbolic"},
        {"arrow.right.circle", "go-next-symbolic"},
        {"arrow.turn.down.right", "mail-forward-symbolic"},
        {"arrow.uturn.backward.circle", "edit-undo-symbolic"},
        {"arrow.up.forward.app", "window-new-symbolic"},
        {"circle.circle", "radio-checked-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"folder", "folder-symbolic"},
        {"scope", "find-location-symbolic"},
        {"hand.point.left", "input-mouse-symbolic"},
    };
    return table;
}

// Drawings work in a 24 × 24 box; the painter is scaled to the image.
using Drawing = std::function<void(QPainter &, const QColor &)>;

QPen strokePen(const QColor &color, double width = 2.2) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawGlobe(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawEllipse(QPointF(12, 12), 4.2, 9.5);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 21.5));
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    QPainterPath latitudes;
    latitudes.moveTo(4.2, 7);
    latitudes.quadTo(12, 9.2, 19.8, 7);
    latitudes.moveTo(4.2, 17);
    latitudes.quadTo(12, 14.8, 19.8, 17);
    p.drawPath(latitudes);
}

void drawClipboardCopy(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8.5, 7.5, 11, 14), 2.2, 2.2);
    QPainterPath back;
    back.moveTo(5.5, 17);
    back.lineTo(5.5, 4.7);
    back.quadTo(5.5, 3.5, 6.7, 3.5);
    back.lineTo(14.5, 3.5);
    p.drawPath(back);
}

void drawXmark(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.6));
    p.drawLine(QPointF(6, 6), QPointF(18, 18));
    p.drawLine(QPointF(18, 6), QPointF(6, 18));
}

void drawLock(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.2));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    shackle.moveTo(7.5, 11);
    shackle.lineTo(7.5, 7.5);
    shackle.arcTo(QRectF(7.5, 3, 9, 9), 180, -180);
    shackle.lineTo(16.5, 11);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(5, 10.5, 14, 10.5), 2.2, 2.2);
}

void drawExclamation(QPainter &p, const QColor &c, double top, double bottom, double dot) {
    p.setPen(strokePen(c, 2.2));
    p.drawLine(QPointF(12, top), QPointF(12, bottom));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, dot), 1.4, 1.4);
}

void drawExclamationCircle(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 1.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    drawExclamation(p, c, 6.8, 13.2, 16.8);
}

QPainterPath trianglePath() {
    QPainterPath path;
    path.moveTo(12, 3);
    path.lineTo(21.5, 20);
    path.lineTo(2.5, 20);
    path.closeSubpath();
    return path;
}

void drawExclamationTriangle(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 1.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trianglePath());
    drawExclamation(p, c, 9, 13.8, 17);
}

void drawExclamationTriangleFilled(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 1.9));
    p.setBrush(c);
    p.drawPath(trianglePath());
    // The mark is cut out of the filled triangle.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    drawExclamation(p, Qt::black, 9, 13.8, 17);
}

void drawLink(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.1));
    p.setBrush(Qt::NoBrush);
    p.translate(12, 12);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-10, -3.5, 10.5, 7), 3.5, 3.5);
    p.drawRoundedRect(QRectF(-0.5, -3.5, 10.5, 7), 3.5, 3.5);
}

void drawCheckmark(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.6));
    QPainterPath tick;
    tick.moveTo(5, 12.5);
    tick.lineTo(10, 17.5);
    tick.lineTo(19, 6.5);
    p.drawPath(tick);
}

void drawPlus(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.4));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawMinus(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.4));
    p.drawLine(QPointF(5, 12), QPointF(19, 12));
}

void drawArrowUp(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.2));
    p.drawLine(QPointF(12, 19), QPointF(12, 5));
    p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
}

void drawArrowDown(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.2));
    p.drawLine(QPointF(12, 5), QPointF(12, 19));
    p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(12, 19), QPointF(18, 13)}));
}

void drawGear(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2.6));
    p.translate(12, 12);
    for (int tooth = 0; tooth < 8; ++tooth) {
        p.drawLine(QPointF(0, -7.5), QPointF(0, -10));
        p.rotate(45);
    }
    p.setPen(strokePen(c, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 6.5, 6.5);
    p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
}

void drawCircleOutline(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 1.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
}

void drawPauseCircle(QPainter &p, const QColor &c) {
    drawCircleOutline(p, c);
    p.setPen(strokePen(c, 2.4));
    p.drawLine(QPointF(9.5, 8.5), QPointF(9.5, 15.5));
    p.drawLine(QPointF(14.5, 8.5), QPointF(14.5, 15.5));
}

void drawPlayCircle(QPainter &p, const QColor &c) {
    drawCircleOutline(p, c);
    QPainterPath triangle;
    triangle.moveTo(10, 8);
    triangle.lineTo(16.5, 12);
    triangle.lineTo(10, 16);
    triangle.closeSubpath();
    p.setPen(strokePen(c, 1.4));
    p.setBrush(c);
    p.drawPath(triangle);
}

// Two arrows chasing each other round a circle.
void drawCirclingArrows(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF ring(4, 4, 16, 16);
    p.drawArc(ring, 20 * 16, 140 * 16);
    p.drawArc(ring, 200 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (const double angle : {20.0, 200.0}) {
        p.save();
        p.translate(12, 12);
        p.rotate(-angle);
        QPainterPath head;
        head.moveTo(8, -3.5);
        head.lineTo(11.5, 1.5);
        head.lineTo(4.5, 1.5);
        head.closeSubpath();
        p.drawPath(head);
        p.restore();
    }
}

void drawFolder(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath folder;
    folder.moveTo(3.5, 7);
    folder.lineTo(3.5, 5.5);
    folder.lineTo(9.5, 5.5);
    folder.lineTo(11.5, 7.5);
    folder.lineTo(20.5, 7.5);
    folder.lineTo(20.5, 18.5);
    folder.lineTo(3.5, 18.5);
    folder.closeSubpath();
    p.drawPath(folder);
    p.drawLine(QPointF(3.5, 10.5), QPointF(20.5, 10.5));
}

// Anything without its own drawing: a ring with a dot.
void drawRing(QPainter &p, const QColor &c) {
    p.setPen(strokePen(c, 1.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(12, 12), 9, 9);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(12, 12), 3, 3);
}

const QHash<QString, Drawing> &drawings() {
    static const QHash<QString, Drawing> table{
        {"globe", drawGlobe},
        {"doc.on.clipboard", drawClipboardCopy},
        {"xmark", drawXmark},
        {"lock.fill", drawLock},
        {"link", drawLink},
        {"exclamationmark.circle", drawExclamationCircle},
        {"exclamationmark.triangle", drawExclamationTriangle},
        {"exclamationmark.triangle.fill", drawExclamationTriangleFilled},
        {"checkmark", drawCheckmark},
        {"plus", drawPlus},
        {"minus", drawMinus},
        {"arrow.up", drawArrowUp},
        {"arrow.down", drawArrowDown},
        {"gearshape", drawGear},
        {"pause.circle", drawPauseCircle},
        {"play.circle", drawPlayCircle},
        {"arrow.triangle.2.circlepath", drawCirclingArrows},
        {"folder", drawFolder},
    };
    return table;
}

QImage blankImage(int logicalSize, double devicePixelRatio) {
    const int side = qMax(1, qRound(logicalSize * devicePixelRatio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

// A symbolic icon is one shape: paint it over in the wanted colour.
QImage tinted(QImage image, const QColor &color) {
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), color);
    painter.end();
    return image;
}

QImage themed(const QString &symbol, int logicalSize, const QColor &color,
              double devicePixelRatio) {
    const QString name = iconNames().value(symbol);
    if (name.isEmpty() || !QIcon::hasThemeIcon(name))
        return {};
    const QPixmap pixmap =
        QIcon::fromTheme(name).pixmap(QSize(logicalSize, logicalSize), devicePixelRatio);
    if (pixmap.isNull())
        return {};
    QImage image = blankImage(logicalSize, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(0, 0, logicalSize, logicalSize), pixmap, pixmap.rect());
    painter.end();
    return tinted(image, color);
}

} // namespace

namespace SymbolImages {

QString iconName(const QString &symbol) {
    return iconNames().value(symbol);
}

bool hasDrawing(const QString &symbol) {
    return drawings().contains(symbol);
}

QImage drawn(const QString &symbol, int logicalSize, const QColor &color, double devicePixelRatio) {
    QImage image = blankImage(logicalSize, devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(logicalSize / 24.0, logicalSize / 24.0);
    const Drawing draw = drawings().value(symbol, drawRing);
    draw(painter, color);
    painter.end();
    return image;
}

QImage image(const QString &symbol, int logicalSize, const QColor &color, double devicePixelRatio) {
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(symbol)
                            .arg(logicalSize)
                            .arg(color.rgba(), 0, 16)
                            .arg(devicePixelRatio);
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QImage result = themed(symbol, logicalSize, color, devicePixelRatio);
    if (result.isNull())
        result = drawn(symbol, logicalSize, color, devicePixelRatio);
    cache.insert(key, result);
    return result;
}

QIcon icon(const QString &symbol, const QColor &color) {
    const QString name = iconName(symbol);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QIcon result;
    for (int size : {16, 24, 32, 48})
        result.addPixmap(QPixmap::fromImage(drawn(symbol, size, color)));
    return result;
}

} // namespace SymbolImages
