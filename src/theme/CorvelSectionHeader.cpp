#include "theme/CorvelSectionHeader.h"

#include "platform/SymbolImages.h"
#include "theme/CorvelFonts.h"
#include "theme/CorvelPalette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace {
constexpr double spacing = 6;
} // namespace

CorvelSectionHeader::CorvelSectionHeader(const QString &title, std::optional<QString> systemImage,
                                         QWidget *parent)
    : QWidget(parent), title(title), systemImage(std::move(systemImage)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

QFont CorvelSectionHeader::titleFont() const {
    return withTracking(corvelFont(10.5, QFont::Bold, CorvelFontDesign::monospaced, logicalDpiY()),
                        1.4);
}

double CorvelSectionHeader::symbolSide() const {
    return systemImage ? 12 : 0;
}

QSize CorvelSectionHeader::sizeHint() const {
    const QFontMetricsF metrics(titleFont(), this);
    const double leading = systemImage ? symbolSide() + spacing : 0;
    return QSize(qCeil(leading + metrics.horizontalAdvance(shownText())),
                 qCeil(std::max(metrics.height(), symbolSide())));
}

void CorvelSectionHeader::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    double x = 0;
    if (systemImage) {
        const int side = qRound(symbolSide());
        const QImage image =
            SymbolImages::image(*systemImage, side, CorvelPalette::cyan(), devicePixelRatioF());
        painter.drawImage(QPointF(0, (height() - side) / 2.0), image);
        x = side + spacing;
    }
    painter.setFont(titleFont());
    painter.setPen(CorvelPalette::withOpacity(CorvelPalette::ice(), 0.9));
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     shownText());
}
