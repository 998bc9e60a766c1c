/*
 * Checks that SymbolImages turns a symbol name into an image tinted in one colour, taken from the
 * freedesktop icon theme when one is available and drawn otherwise. expectDrawnIn is the shared
 * check that every visible pixel matches the colour and that enough of the image shows. The tests
 * cover each symbol through both image() and drawn(), the exclamation circle that must skip the
 * theme, device pixel ratio scaling, and the name mapping.
 */
#include "platform/SymbolImages.h"

#include <QIcon>
#include <gtest/gtest.h>

namespace {

// Every pixel that shows anything has the requested colour.
void expectDrawnIn(const QImage &image, const QColor &color) {
    int shown = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Pixels under a quarter opacity are skipped: antialiased edges blend into
            // transparency and their colour need not match.
            if (pixel.alpha() < 64)
                continue;
            ++shown;
            // A tolerance of 12 per channel absorbs rounding from scaling and blending.
            EXPECT_NEAR(pixel.red(), color.red(), 12) << x << "," << y;
            EXPECT_NEAR(pixel.green(), color.green(), 12) << x << "," << y;
            EXPECT_NEAR(pixel.blue(), color.blue(), 12) << x << "," << y;
        }
    }
    // Guards against a blank image passing the loop with nothing checked: at 24 by 24, 576 / 40
    // gives 14, so at least 15 pixels must show.
    EXPECT_GT(shown, image.width() * image.height() / 40);
}

TEST(SymbolImagesTest, EverySymbolShowsInOneColourWithOrWithoutAnIconTheme) {
    const QColor cyan = QColor::fromRgbF(0.0, 0.9, 1.0);
    // "no.such.symbol" has no drawing of its own, yet both image() and drawn() must still give a
    // visible image in the colour.
    for (const char *symbol :
         {"globe", "doc.on.clipboard", "xmark", "lock.fill", "link", "exclamationmark.circle",
          "exclamationmark.triangle.fill", "checkmark", "plus", "minus", "no.such.symbol"}) {
        SCOPED_TRACE(symbol);
        // Depending on the machine this comes from the theme or from the drawing; either way the
        // size and colour must hold.
        const QImage themedOrDrawn = SymbolImages::image(symbol, 24, cyan);
        EXPECT_EQ(themedOrDrawn.size(), QSize(24, 24));
        expectDrawnIn(themedOrDrawn, cyan);
        expectDrawnIn(SymbolImages::drawn(symbol, 24, cyan), cyan);
    }
}

// Icon themes have no outlined exclamation mark in a circle: their "dialog-information" is an "i"
// or a light bulb, which would tell the user something else than "No link found".
TEST(SymbolImagesTest, TheExclamationCircleIsAlwaysDrawn) {
    // Theme name and paths are saved and restored before the skip, because GTEST_SKIP returns and
    // would otherwise leave the theme changed for later tests.
    const QString previousTheme = QIcon::themeName();
    const QStringList previousPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    // An icon Adwaita is known to have tells whether the theme is really installed here.
    const bool themed = QIcon::hasThemeIcon(QStringLiteral("edit-copy-symbolic"));
    const QColor text = QColor::fromRgbF(0.94, 0.97, 1.0);
    const QImage shown = SymbolImages::image("exclamationmark.circle", 15, text);
    QIcon::setThemeName(previousTheme);
    QIcon::setThemeSearchPaths(previousPaths);
    if (!themed)
        GTEST_SKIP() << "no Adwaita icon theme here";
    // Equality with the drawn image proves the theme was not used even though it was available.
    EXPECT_EQ(shown, SymbolImages::drawn("exclamationmark.circle", 15, text));
}

TEST(SymbolImagesTest, ImagesFollowTheDevicePixelRatio) {
    // A ratio of 2 doubles the pixel size to 32 by 32 while the logical size stays 16 by 16.
    const QImage sharp = SymbolImages::image("xmark", 16, Qt::white, 2);
    EXPECT_EQ(sharp.size(), QSize(32, 32));
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(16, 16));
}

TEST(SymbolImagesTest, SymbolsMapToFreedesktopSymbolicIcons) {
    EXPECT_EQ(SymbolImages::iconName("doc.on.clipboard"), "edit-copy-symbolic");
    // A name with no mapping gives an empty string rather than a guess.
    EXPECT_EQ(SymbolImages::iconName("no.such.symbol"), QString());
    EXPECT_TRUE(SymbolImages::hasDrawing("globe"));
    EXPECT_FALSE(SymbolImages::hasDrawing("no.such.symbol"));
    EXPECT_FALSE(SymbolImages::icon("globe", Qt::white).isNull());
}

} // namespace
