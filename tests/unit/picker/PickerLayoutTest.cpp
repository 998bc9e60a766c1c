#include "picker/PickerLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
using Zone = PickerLayout::Zone;
using Arrow = PickerLayout::ArrowDirection;

TEST(PickerLayoutTest, SizesFollowTheSliceCountAtScaleOne) {
    struct Row {
        int count;
        int expectedCount;
        double item, ring, disc;
    };
    const Row rows[] = {
        {-3, 0, 78, 116, 171},  {0, 0, 78, 116, 171},   {1, 1, 78, 116, 171},
        {2, 2, 78, 116, 171},   {6, 6, 78, 116, 171},   {7, 7, 72, 116, 168},
        {8, 8, 72, 116, 168},   {9, 9, 66, 120, 169},   {10, 10, 66, 133, 182},
        {11, 11, 60, 135, 181}, {12, 12, 60, 147, 193}, {13, 13, 60, 159, 205},
        {16, 16, 60, 195, 241},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        const PickerLayout layout(row.count, 1.0);
        EXPECT_EQ(layout.count, row.expectedCount);
        EXPECT_EQ(layout.scale, 1.0);
        EXPECT_DOUBLE_EQ(layout.itemSize, row.item);
        EXPECT_DOUBLE_EQ(layout.ringRadius, row.ring);
        EXPECT_DOUBLE_EQ(layout.centerSize, 84);
        EXPECT_DOUBLE_EQ(layout.discRadius, row.disc);
    }
}

TEST(PickerLayoutTest, EveryLengthScales) {
    const PickerLayout layout(12, 1.6);
    EXPECT_NEAR(layout.itemSize, 96, 1e-9);
    EXPECT_NEAR(layout.ringRadius, 235.2, 1e-9);
    EXPECT_NEAR(layout.centerSize, 134.4, 1e-9);
    EXPECT_NEAR(layout.discRadius, 308.8, 1e-9);
    EXPECT_EQ(layout, PickerLayout(12, 1.6));
    EXPECT_NE(layout, PickerLayout(12, 1.5));
}

// A picker larger than its area is shown reduced as a whole; one that fits keeps its size.
TEST(PickerLayoutTest, APickerTooLargeForItsAreaShrinksToFitIt) {
    struct Row {
        int count;
        double scale;
        QSizeF area;
        double fit;
    };
    // 12 slices at scale 1 have a panel of 446; 1,000 slices one of 24,344.
    const Row rows[] = {
        {12, 1.0, {1440, 875}, 1},
        {12, 1.0, {446, 446}, 1},
        {12, 1.0, {1440, 223}, 0.5},
        {12, 1.6, {300, 900}, 300 / (446 * 1.6)},
        {1000, 1.0, {1920, 1050}, 1050.0 / 24344},
        {1000, 1.0, {0, 0}, 1}, // no area to fit in: left as it is
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " at " << row.scale << " in "
                                        << row.area.width() << "x" << row.area.height());
        const PickerLayout natural(row.count, row.scale);
        const double fit = natural.fitFactor(row.area);
        EXPECT_NEAR(fit, row.fit, 1e-12);

        const PickerLayout reduced = natural.reduced(fit);
        EXPECT_EQ(reduced.count, row.count);
        EXPECT_NEAR(reduced.scale, natural.scale * fit, 1e-12);
        EXPECT_NEAR(reduced.itemSize, natural.itemSize * fit, 1e-9);
        EXPECT_NEAR(reduced.ringRadius, natural.ringRadius * fit, 1e-9);
        EXPECT_NEAR(reduced.centerSize, natural.centerSize * fit, 1e-9);
        EXPECT_NEAR(reduced.discRadius, natural.discRadius * fit, 1e-9);
        if (row.area.width() > 0) {
            EXPECT_LE(reduced.panelSide(), std::min(row.area.width(), row.area.height()));
        }
    }
    EXPECT_EQ(PickerLayout(12, 1.3).reduced(1), PickerLayout(12, 1.3));
}

TEST(PickerLayoutTest, ScaleIsClampedAndNonFiniteScalesAreOne) {
    const std::pair<double, double> rows[] = {
        {0.2, 0.6}, {0.6, 0.6},      {1.6, 1.6},       {3.0, 1.6},  {1.25, 1.25},
        {nan, 1.0}, {infinity, 1.0}, {-infinity, 1.0}, {-2.0, 0.6},
    };
    for (const auto &[given, expected] : rows) {
        SCOPED_TRACE(given);
        const PickerLayout layout(5, given);
        EXPECT_EQ(layout.scale, expected);
        EXPECT_DOUBLE_EQ(layout.discRadius, 171 * expected);
    }
}

TEST(PickerLayoutTest, AngleMapsToTheSliceWhoseSectorHoldsIt) {
    struct Row {
        int count;
        double angle;
        std::optional<int> slice;
    };
    const Row rows[] = {
        {4, 0, 0},
        {4, pi / 4 - 0.001, 0},
        {4, pi / 4, 1}, // a border belongs to the later slice clockwise
        {4, 3 * pi / 4, 2},
        {4, -0.1, 0},
        {4, 2 * pi - 0.1, 0},
        {4, 7 * pi / 4, 0}, // half-way to a full turn wraps to slice 0
        {4, 10 * pi, 0},
        {4, -pi / 2, 3},
        {4, -9 * pi / 2, 3},
        {5, pi, 3}, // 2.5 rounds away from zero
        {1, 0, 0},
        {1, 2.5, 0},
        {1, -4, 0},
        {0, 1, std::nullopt},
        {4, nan, std::nullopt},
        {4, infinity, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " slices, angle " << row.angle);
        EXPECT_EQ(PickerLayout(row.count).sliceIndexForAngle(row.angle), row.slice);
    }
}

TEST(PickerLayoutTest, ArrowsPickTheSliceInTheirDirection) {
    struct Row {
        int count;
        std::optional<int> up, right, down, left;
    };
    const Row rows[] = {
        {4, 0, 1, 2, 3}, {3, 0, 1, 2, 2},
        {2, 0, 1, 1, 0}, {5, 0, 1, 3, 4},
        {1, 0, 0, 0, 0}, {0, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.count);
        const PickerLayout layout(row.count);
        EXPECT_EQ(layout.sliceIndexToward(Arrow::up), row.up);
        EXPECT_EQ(layout.sliceIndexToward(Arrow::right), row.right);
        EXPECT_EQ(layout.sliceIndexToward(Arrow::down), row.down);
        EXPECT_EQ(layout.sliceIndexToward(Arrow::left), row.left);
    }
}

TEST(PickerLayoutTest, DigitsOneToNineAndZeroNameTheFirstTenSlices) {
    struct Row {
        int count;
        QChar character;
        std::optional<int> slice;
    };
    const Row rows[] = {
        {10, u'1', 0},
        {10, u'9', 8},
        {10, u'0', 9},
        {9, u'0', std::nullopt},
        {9, u'9', 8},
        {3, u'3', 2},
        {3, u'4', std::nullopt},
        {0, u'1', std::nullopt},
        {10, u'a', std::nullopt},
        {10, u'/', std::nullopt},
        {10, u':', std::nullopt},
        {10, QChar(0x00B9), std::nullopt}, // superscript one
        {10, QChar(0x0663), std::nullopt}, // Arabic-Indic digit three
        {10, QChar(0xFF11), std::nullopt}, // full-width one
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.count << " slices, U+" << std::hex << int(row.character.unicode()));
        EXPECT_EQ(PickerLayout(row.count).sliceIndexForDigit(row.character), row.slice);
    }
}

TEST(PickerLayoutTest, ClampedCenterKeepsTheDiscInsideTheArea) {
    struct Row {
        QPointF point;
        double margin;
        QRectF area;
        QPointF expected;
    };
    const QRectF screen(0, 0, 1440, 875);
    const Row rows[] = {
        {{100, 500}, 171, screen, {171, 500}},
        {{700, 400}, 171, screen, {700, 400}},
        {{1430, 5}, 171, screen, {1269, 171}},
        {{-50, 900}, 171, screen, {171, 704}},
        // an area narrower than the disc puts it in the middle on that axis only
        {{20, 500}, 171, QRectF(0, 0, 300, 875), {150, 500}},
        {{280, 10}, 171, QRectF(0, 0, 300, 875), {150, 171}},
        // a second screen to the right
        {{1450, 300}, 171, QRectF(1440, 0, 1920, 1080), {1611, 300}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y());
        EXPECT_EQ(PickerLayout::clampedCenter(row.point, row.margin, row.area), row.expected);
    }
}

TEST(PickerLayoutTest, HitTestTellsCentreSlicesAndOutside) {
    struct Row {
        int count;
        QPointF offset;
        Zone zone;
    };
    const Row rows[] = {
        {0, {0, -42}, Zone::center()},      {0, {42, 0}, Zone::center()},
        {0, {0, 42.01}, Zone::outside()}, // no slices: anything beyond the centre is outside
        {0, {-171, 0}, Zone::outside()},    {0, {0, 200}, Zone::outside()},
        {4, {0, -100}, Zone::slice(0)},     {4, {100, 0}, Zone::slice(1)},
        {4, {0, 100}, Zone::slice(2)},      {4, {-100, 0}, Zone::slice(3)},
        {4, {0, -171}, Zone::slice(0)}, // the disc's edge is still a slice
        {4, {0, -171.01}, Zone::outside()}, {4, {29.6, -29.6}, Zone::center()},
        {4, {100, -100}, Zone::slice(1)}, // on the border between 0 and 1
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.count << " slices at " << row.offset.x() << "," << row.offset.y());
        EXPECT_EQ(PickerLayout(row.count).zoneAt(row.offset), row.zone);
    }
}

} // namespace
