// Pictures of the tray icon on panels, for a person to look at (not a check): run with
// VORLOTAP_SCREENSHOTS set to a folder and --gtest_also_run_disabled_tests.
#include "shell/TrayImage.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

namespace {

// A symbolic icon as a panel draws it: its shape in the panel's own text colour.
QImage inPanelColour(const QString &file, int side, const QColor &colour) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(file).render(&painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), colour);
    return image;
}

QImage panel(const QColor &background, const QColor &text) {
    constexpr int side = 22, height = 32, gap = 16;
    const QString icons = QStringLiteral(VORLOTAP_SOURCE_DIR "/packaging/icons/");
    const QList<QImage> shown = {
        inPanelColour(icons + QStringLiteral("vorlotap-symbolic.svg"), side, text),
        inPanelColour(icons + QStringLiteral("vorlotap-paused-symbolic.svg"), side, text),
        TrayImage::drawn(false, side),
        TrayImage::drawn(true, side),
    };
    QImage strip(gap + shown.size() * (side + gap), height, QImage::Format_ARGB32_Premultiplied);
    strip.fill(background);
    QPainter painter(&strip);
    for (qsizetype i = 0; i < shown.size(); ++i)
        painter.drawImage(int(gap + i * (side + gap)), (height - side) / 2, shown[i]);
    return strip.scaled(strip.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation);
}

TEST(TrayIconPictures, DISABLED_SavesTheIconOnADarkAndALightPanel) {
    const QString folder = qEnvironmentVariable("VORLOTAP_SCREENSHOTS");
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(panel(QColor(0x24, 0x24, 0x24), QColor(0xf6, 0xf5, 0xf4))
                    .save(folder + QStringLiteral("/tray-dark-panel.png")));
    EXPECT_TRUE(panel(QColor(0xf6, 0xf5, 0xf4), QColor(0x24, 0x24, 0x24))
                    .save(folder + QStringLiteral("/tray-light-panel.png")));
}

} // namespace
