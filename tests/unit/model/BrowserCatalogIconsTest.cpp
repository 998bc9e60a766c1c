// The icons that desktop entries name, drawn for the picker and the settings: found in the icon
// theme or at their path, and read as safely as a custom icon.
#include "model/BrowserCatalog.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "support/IconThemeFolder.h"
#include "support/PipeReaderWatch.h"

#include <gtest/gtest.h>

namespace {

const QColor red(255, 0, 0);

QColor leftOf(const QImage &image) {
    return image.pixelColor(image.width() / 4, image.height() / 2);
}
QColor rightOf(const QImage &image) {
    return image.pixelColor(3 * image.width() / 4, image.height() / 2);
}

class BrowserCatalogIconsTest : public testing::Test {
protected:
    QImage iconOf(const QString &iconName) {
        applications.install(QStringLiteral("org.example.Browser"), {.iconName = iconName});
        return catalog.appIcon(QStringLiteral("org.example.Browser"));
    }

    IconThemeFolder theme;
    FakeApplicationDirectory applications;
    BrowserCatalog catalog{applications};
};

// An entry's icon is the one of its theme name, as the desktop shows it, at the picker's size.
TEST_F(BrowserCatalogIconsTest, ThemeNamesGiveTheThemesIcon) {
    theme.writePng(QStringLiteral("hicolor/48x48/apps/browser.png"), Qt::blue);
    theme.write(QStringLiteral("hicolor/scalable/apps/vector.svg"),
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">)"
                R"(<rect width="16" height="16" fill="#00ff00"/></svg>)");

    const QImage raster = iconOf(QStringLiteral("browser"));
    EXPECT_EQ(raster.pixelColor(24, 24), QColor(Qt::blue));
    const QImage vector = iconOf(QStringLiteral("vector"));
    EXPECT_EQ(vector.size(), QSize(BrowserCatalog::iconSide, BrowserCatalog::iconSide));
    EXPECT_EQ(vector.pixelColor(64, 64), QColor(Qt::green));
}

// An SVG that shows itself as an image recursed in Qt's reader until the process crashed, named
// by theme name and by path alike. It is drawn without the reference.
TEST_F(BrowserCatalogIconsTest, SvgIconsOfEntriesAreDrawnFromTheirOwnBytesOnly) {
    const QString themed = theme.path(QStringLiteral("hicolor/scalable/apps/selfish.svg"));
    theme.write(QStringLiteral("hicolor/scalable/apps/selfish.svg"),
                IconThemeFolder::halfRedSvgShowingItself(themed));
    const QString elsewhere = theme.path(QStringLiteral("elsewhere/selfish.svg"));
    theme.write(QStringLiteral("elsewhere/selfish.svg"),
                IconThemeFolder::halfRedSvgShowingItself(elsewhere));

    for (const QString &iconName : {QStringLiteral("selfish"), elsewhere}) {
        SCOPED_TRACE(iconName.toStdString());
        const QImage icon = iconOf(iconName);
        EXPECT_EQ(leftOf(icon), red);
        EXPECT_EQ(rightOf(icon).alpha(), 0);
    }
}

// A pipe in the theme under the icon's name held the picker up until something wrote to it. It
// is no icon: the globe stands in.
TEST_F(BrowserCatalogIconsTest, PipesInTheThemeAreNeverOpened) {
    const QString pipe = theme.makePipe(QStringLiteral("hicolor/48x48/apps/piped.png"));
    const PipeReaderWatch watch(pipe);

    const QImage icon = iconOf(QStringLiteral("piped"));

    EXPECT_FALSE(watch.pipeWasOpened());
    EXPECT_EQ(icon, catalog.appIcon(QStringLiteral("org.example.NotInstalled")));
}

} // namespace
