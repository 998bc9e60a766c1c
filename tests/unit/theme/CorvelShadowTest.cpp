#include "theme/CorvelShadow.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage squareOnClear(int side, QRect square) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(square, Qt::black);
    return image;
}

long totalAlpha(const QImage &image) {
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y));
    return sum;
}

TEST(CorvelShadowTest, BlurSpreadsAShapeEvenlyWithoutLosingIt) {
    const QImage shape = squareOnClear(80, QRect(30, 30, 20, 20));
    const QImage blurred = CorvelShadow::blurred(shape, 8);

    EXPECT_GT(qAlpha(blurred.pixel(25, 40)), 0);   // it reaches beyond the edge
    EXPECT_LT(qAlpha(blurred.pixel(31, 40)), 255); // and softens the inside
    EXPECT_EQ(qAlpha(blurred.pixel(2, 2)), 0);     // but not far away
    EXPECT_EQ(qAlpha(blurred.pixel(25, 40)), qAlpha(blurred.pixel(54, 40))); // symmetric
    EXPECT_EQ(qAlpha(blurred.pixel(40, 25)), qAlpha(blurred.pixel(25, 40)));
    EXPECT_NEAR(totalAlpha(blurred), totalAlpha(shape), totalAlpha(shape) * 0.02);
}

TEST(CorvelShadowTest, AZeroRadiusLeavesTheImageAlone) {
    const QImage shape = squareOnClear(20, QRect(5, 5, 10, 10));
    EXPECT_EQ(CorvelShadow::blurred(shape, 0), shape);
}

TEST(CorvelShadowTest, AShadowTakesItsColourAndOpacityFromTheGivenColour) {
    const QImage shape = squareOnClear(60, QRect(20, 20, 20, 20));
    const QImage shadow = CorvelShadow::shadowOf(shape, QColor(0, 230, 255, 128), 4);
    const QColor middle = shadow.pixelColor(30, 30);
    EXPECT_NEAR(middle.alpha(), 128, 2);
    EXPECT_NEAR(middle.green(), 230, 4);
    EXPECT_NEAR(middle.blue(), 255, 4);
    EXPECT_EQ(middle.red(), 0);
    EXPECT_GT(qAlpha(shadow.pixel(18, 30)), 0);
}

} // namespace
