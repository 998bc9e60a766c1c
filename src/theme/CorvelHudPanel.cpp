#include "theme/CorvelHudPanel.h"

#include "platform/SymbolImages.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"
#include "theme/CorvelShadow.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr double symbolSide = 15;
constexpr double spacing = 8;
constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 8;

QFont titleFont() {
    return corvelFont(13, QFont::DemiBold);
}

// Text is measured at the resolution it is drawn in (96 dpi).
QPaintDevice *measuringDevice() {
    static QImage device = corvelTextCanvas(QSizeF(1, 1), 1);
    return &device;
}

QPainterPath capsulePath(const QRectF &box) {
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    return path;
}

} // namespace

CorvelHudPanel::CorvelHudPanel()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    setFocusPolicy(Qt::NoFocus);
}

void CorvelHudPanel::setMessage(const QString &title, const QString &symbol) {
    shownTitle = title;
    shownSymbol = symbol;
    cached = QImage();
    setAccessibleName(title);
    repaint();
}

QRectF CorvelHudPanel::capsule() const {
    const QFontMetricsF metrics(titleFont(), measuringDevice());
    const double content = symbolSide + spacing + metrics.horizontalAdvance(shownTitle);
    const double height = std::max(metrics.height(), symbolSide) + 2 * verticalPadding;
    const double width = std::min(content + 2 * horizontalPadding, this->width() - 2.0);
    const QPointF middle = QRectF(rect()).center();
    return {middle.x() - width / 2, middle.y() - height / 2, width, height};
}

void CorvelHudPanel::setShapedToCapsule(bool shaped) {
    if (shaped)
        setMask(QRegion(capsulePath(capsule()).toFillPolygon().toPolygon()));
    else
        clearMask();
}

QImage CorvelHudPanel::render() const {
    const double dpr = devicePixelRatioF();
    const QRectF box = capsule();
    const QPainterPath shape = capsulePath(box);
    QImage silhouette = corvelTextCanvas(QSizeF(size()), dpr);
    {
        QPainter p(&silhouette);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(shape, Qt::black);
    }
    QImage image = corvelTextCanvas(QSizeF(size()), dpr);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    p.drawImage(QPointF(0, 3),
                CorvelShadow::shadowOf(silhouette, CorvelPalette::withOpacity(Qt::black, 0.45), 8));
    p.drawImage(QPointF(0, 0),
                CorvelShadow::shadowOf(
                    silhouette, CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.45), 10));
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillPath(shape, CorvelPalette::withOpacity(CorvelPalette::panel(), 0.94));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.7), 1));
    p.drawPath(capsulePath(box.adjusted(0.5, 0.5, -0.5, -0.5)));

    const QFont font = titleFont();
    const QFontMetricsF metrics(font, measuringDevice());
    const double textRoom = box.width() - 2 * horizontalPadding - symbolSide - spacing;
    const QString title = metrics.elidedText(shownTitle, Qt::ElideRight, textRoom);
    const double content = symbolSide + spacing + metrics.horizontalAdvance(title);
    const double left = box.center().x() - content / 2;

    const QImage symbol =
        SymbolImages::image(shownSymbol, qRound(symbolSide), CorvelPalette::text(), dpr);
    const QPointF symbolTopLeft(left, box.center().y() - symbolSide / 2);
    QImage symbolLayer = corvelTextCanvas(QSizeF(size()), dpr);
    {
        QPainter s(&symbolLayer);
        s.drawImage(symbolTopLeft, symbol);
    }
    p.drawImage(QPointF(0, 0),
                CorvelShadow::shadowOf(symbolLayer,
                                       CorvelPalette::withOpacity(CorvelPalette::cyan(), 0.7), 4));
    p.drawImage(QPointF(0, 0), symbolLayer);

    p.setFont(font);
    p.setPen(CorvelPalette::text());
    p.drawText(QRectF(left + symbolSide + spacing, box.top(), textRoom + 1, box.height()),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    p.end();
    return image;
}

void CorvelHudPanel::paintEvent(QPaintEvent *) {
    if (cached.isNull())
        cached = render();
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), cached);
}
