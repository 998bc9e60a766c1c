#include "picker/PickerPainter.h"
#include "picker/CirclePreviewView.h"
#include "picker/PickerScene.h"
#include "picker/RadialPickerView.h"
#include "support/IconImages.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QColor iconColor(int index) {
    return QColor::fromHsv(index * 29 % 360, 255, 255);
}

QImage solidIcon(int index) {
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(iconColor(index));
    return image;
}

RadialPickerView twelveTargets(double scale) {
    RadialPickerView view;
    for (int index = 0; index < 12; ++index) {
        BrowserTarget target;
        target.id = QString::number(index);
        target.name = QStringLiteral("Browser %1").arg(index);
        view.targets.append(target);
    }
    view.icon = [](const BrowserTarget &target) { return solidIcon(target.id.toInt()); };
    view.host = QStringLiteral("example.org");
    view.revealed = true;
    view.pickerScale = scale;
    return view;
}

// The scene painted by a painter with empty caches, on a canvas of the panel's size.
QImage paintedFresh(const PickerScene &scene, double dpr) {
    const int side = int(std::ceil(scene.panelSide * dpr));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(dpr);
    QPainter canvas(&image);
    PickerPainter painter;
    painter.paint(canvas, scene, QPointF(scene.panelSide / 2, scene.panelSide / 2), dpr);
    return image;
}

QPoint pixelAt(const PickerScene &scene, QPointF offset, double dpr) {
    const QPointF point = (QPointF(scene.panelSide / 2, scene.panelSide / 2) + offset) * dpr;
    return {int(point.x()), int(point.y())};
}

bool sameColor(QColor actual, QColor expected) {
    return std::abs(actual.red() - expected.red()) <= 2 &&
           std::abs(actual.green() - expected.green()) <= 2 &&
           std::abs(actual.blue() - expected.blue()) <= 2 && actual.alpha() == 255;
}

// A new picker's images are all made at once: each must still land on its own slice.
TEST(PickerPainterTest, EveryBubbleOfAFreshPickerShowsItsOwnIcon) {
    for (const double dpr : {1.0, 2.0}) {
        const PickerScene scene = PickerScene::of(twelveTargets(1.0));
        const QImage image = paintedFresh(scene, dpr);
        for (const PickerScene::Bubble &bubble : scene.bubbles) {
            const QPointF iconMiddle = bubble.offset - QPointF(0, 0.06 * bubble.size);
            const QColor shown = image.pixelColor(pixelAt(scene, iconMiddle, dpr));
            EXPECT_TRUE(sameColor(shown, iconColor(bubble.index)))
                << "slice " << bubble.index << " at ratio " << dpr << " shows "
                << shown.name(QColor::HexArgb).toStdString();
        }
    }
}

// Application icons are several times the size they are shown at: reduced with care, fine detail
// blends into an even tone instead of breaking into moiré.
TEST(PickerPainterTest, LargeIconsAreReducedWithoutAliasing) {
    QImage stripes(256, 256, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y)
        for (int x = 0; x < stripes.width(); ++x)
            stripes.setPixelColor(x, y, x % 2 == 0 ? Qt::black : Qt::white);
    RadialPickerView view = twelveTargets(1.0);
    view.targets = view.targets.mid(0, 1);
    view.icon = [stripes](const BrowserTarget &) { return stripes; };
    const PickerScene scene = PickerScene::of(view);
    const PickerScene::Bubble &bubble = scene.bubbles.first();
    const QImage image = paintedFresh(scene, 1.0);
    const QPointF iconMiddle = bubble.offset - QPointF(0, 0.06 * bubble.size);
    const double reach = 0.2 * bubble.size;
    for (double dx = -reach; dx <= reach; dx += 1) {
        const QColor shown = image.pixelColor(pixelAt(scene, iconMiddle + QPointF(dx, 0), 1.0));
        EXPECT_NEAR(shown.red(), 128, 24) << "at " << dx;
    }
}

// Icon files are read in the pixel format they were saved in (a palette, one bit per pixel, grey
// levels): a large one shows blended on its bubble in every format, never dithered into dots.
TEST(PickerPainterTest, LargeIconsInEveryPixelFormatAreReducedWithoutDots) {
    for (const QImage::Format format : iconFileFormats) {
        const QImage icon = stripedIcon(QSize(200, 100), format);
        ASSERT_EQ(icon.format(), format);
        RadialPickerView view = twelveTargets(1.0);
        view.targets = view.targets.mid(0, 1);
        view.icon = [icon](const BrowserTarget &) { return icon; };
        const PickerScene scene = PickerScene::of(view);
        const PickerScene::Bubble &bubble = scene.bubbles.first();
        const QImage image = paintedFresh(scene, 1.0);
        const QPointF iconMiddle = bubble.offset - QPointF(0, 0.06 * bubble.size);
        for (const QPointF step : {QPointF(-2, -1), QPointF(-1, 0), QPointF(0, 0), QPointF(1, 1),
                                   QPointF(2, 0), QPointF(3, -1)}) {
            const QColor shown = image.pixelColor(pixelAt(scene, iconMiddle + step, 1.0));
            EXPECT_NEAR(shown.red(), 128, 24) << "format " << format << " at " << step.x();
        }
    }
}

// The disc is drawn in bands of rows: no row between the centre circle and the rim may be left
// out, whatever the panel's size in pixels.
TEST(PickerPainterTest, TheDiscIsCoveredFromTopToBottomWithoutGaps) {
    for (const double scale : {0.6, 1.0, 1.37, 1.6}) {
        for (const double dpr : {1.0, 1.25, 1.5, 2.0}) {
            RadialPickerView view = twelveTargets(scale);
            view.targets.clear();
            const PickerScene scene = PickerScene::of(view);
            const QImage image = paintedFresh(scene, dpr);
            const double inner = scene.layout.centerSize / 2 + 2;
            const double outer = scene.disc.radius - scene.disc.rimWidth - 2;
            for (double y = -outer; y <= outer; y += 1 / dpr) {
                if (std::abs(y) < inner)
                    continue;
                const int alpha = image.pixelColor(pixelAt(scene, QPointF(0, y), dpr)).alpha();
                ASSERT_GE(alpha, 230) << "scale " << scale << ", ratio " << dpr << ", y " << y;
            }
        }
    }
}

// The scene's separators drawn one by one over `image`, which shows the scene.
void drawSeparatorsOver(QImage &image, const PickerScene &scene) {
    QPainter lines(&image);
    lines.setRenderHint(QPainter::Antialiasing);
    const QPointF middle(scene.panelSide / 2, scene.panelSide / 2);
    for (const PickerScene::Separator &line : scene.separators) {
        const QPointF direction(std::sin(line.angle), -std::cos(line.angle));
        lines.setPen(QPen(line.color, line.width, Qt::SolidLine, Qt::RoundCap));
        lines.drawLine(middle + direction * (line.from + line.width / 2),
                       middle + direction * (line.to - line.width / 2));
    }
}

// A picker of thousands of slices reduced to fit a small area has separators far thinner than
// a pixel, too faint to leave any trace on the image even where they crowd together: the disc
// looks the same without them (and is drawn without them). Separators that do show are drawn.
TEST(PickerPainterTest, SeparatorsTooFaintToShowAreLeftOut) {
    CirclePreview preview;
    preview.targets.resize(4286);
    struct Row {
        int slices;
        double fitFactor;
        bool linesShow;
    };
    const Row rows[] = {
        {12, 1, true},
        {300, PickerLayout(300).fitFactor(QSizeF(600, 600)), true},
        {1500, PickerLayout(1500).fitFactor(QSizeF(600, 600)), false},
        {4286, preview.drawingFit(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.slices);
        RadialPickerView view = twelveTargets(1.0);
        view.targets.resize(row.slices);
        view.fitFactor = row.fitFactor;
        PickerScene withLines = PickerScene::of(view);
        withLines.bubbles.clear();
        PickerScene withoutLines = withLines;
        withoutLines.separators.clear();
        const QImage bare = paintedFresh(withoutLines, 1);

        QImage linesOnTop = bare;
        drawSeparatorsOver(linesOnTop, withLines);
        EXPECT_EQ(linesOnTop != bare, row.linesShow);
        EXPECT_EQ(paintedFresh(withLines, 1) != bare, row.linesShow);
    }
}

// The settings' preview shrinks a picker of thousands of slices into a small square, where each
// bubble is far less than a pixel: no image (icon, label, badge, glow) is made for any of them.
// A picker of a dozen slices in the same square still makes one for each bubble.
TEST(PickerPainterTest, BubblesTooSmallToSeeMakeNoImages) {
    struct Row {
        int targets;
        qsizetype fewestImages;
        qsizetype mostImages;
    };
    for (const Row row : {Row{12, 12, 100}, Row{4000, 1, 6}}) {
        CirclePreview preview;
        for (int index = 0; index < row.targets; ++index) {
            BrowserTarget target;
            target.id = QString::number(index);
            target.name = QStringLiteral("Browser %1").arg(index);
            preview.targets.append(target);
        }
        preview.icon = [](const BrowserTarget &target) { return solidIcon(target.id.toInt()); };
        preview.highlightedID = QStringLiteral("3");
        const PickerScene scene = PickerScene::of(preview.pickerView());
        QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        canvas.translate(150, 150);
        const double zoom = preview.drawingZoom();
        canvas.scale(zoom, zoom);
        PickerPainter painter;
        painter.paint(canvas, scene, QPointF(), zoom);
        EXPECT_GE(painter.cachedImageCount(), row.fewestImages) << row.targets << " targets";
        EXPECT_LE(painter.cachedImageCount(), row.mostImages) << row.targets << " targets";
    }
}

} // namespace
