#include "picker/CirclePreviewView.h"
#include "picker/RadialPickerWidget.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage rendered(QWidget &widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The leftmost column on the middle row that has anything drawn.
int leftEdge(const QImage &image) {
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 128)
            return x;
    return image.width();
}

TEST(CirclePreviewViewTest, TheUsersScaleShowsAsAProportionallySmallerDisc) {
    struct Row {
        double pickerScale;
        double expectedDiscDiameter; // 2 × 171 × scale × 300 / 643.2
    };
    const Row rows[] = {{1.6, 255.2}, {1.0, 159.5}, {0.6, 95.7}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.pickerScale);
        CirclePreviewView view;
        CirclePreview preview;
        preview.targets.resize(5);
        preview.side = 300;
        preview.pickerScale = row.pickerScale;
        view.setPreview(preview);
        view.drawing()->settleAnimations();
        EXPECT_EQ(view.size(), QSize(300, 300));

        const QImage image = rendered(view);
        const double discLeft = 150 - row.expectedDiscDiameter / 2;
        EXPECT_NEAR(leftEdge(image), discLeft, 2.5);
    }
}

TEST(CirclePreviewViewTest, TakesNoInput) {
    CirclePreviewView view;
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(view.focusPolicy(), Qt::NoFocus);
}

} // namespace
