#include "theme/CorvelFonts.h"

#include <QStringList>
#include <QtMath>

QFont corvelFont(double pixelSize, QFont::Weight weight, CorvelFontDesign design, double dpi) {
    QFont font;
    if (design == CorvelFontDesign::monospaced) {
        font.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"),
                          QStringLiteral("monospace")});
        font.setStyleHint(QFont::Monospace);
    } else {
        font.setFamilies({QStringLiteral("Nunito"), QStringLiteral("Cantarell"),
                          QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPointSizeF(pixelSize * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont withTracking(QFont font, double tracking) {
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QImage corvelTextCanvas(QSizeF logicalSize, double devicePixelRatio) {
    QImage image = corvelUnclearedCanvas(logicalSize, devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QImage corvelUnclearedCanvas(QSizeF logicalSize, double devicePixelRatio) {
    const QSize pixels(qMax(1, qCeil(logicalSize.width() * devicePixelRatio)),
                       qMax(1, qCeil(logicalSize.height() * devicePixelRatio)));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    constexpr int dotsPerMeterAt96Dpi = 3780;
    image.setDotsPerMeterX(dotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt96Dpi);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}
