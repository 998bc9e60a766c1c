#include "theme/CorvelBrandMark.h"
#include "theme/CorvelButtons.h"
#include "theme/CorvelHud.h"
#include "theme/CorvelPalette.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

TEST(CorvelThemeGeometryTest, BrandMarkRingsAreFractionsOfItsSide) {
    using Paint = CorvelBrandMark::Ring::Paint;
    const QList<CorvelBrandMark::Ring> rings = CorvelBrandMark::rings(92);
    ASSERT_EQ(rings.size(), 4);
    const CorvelBrandMark::Ring expected[] = {{Paint::violetHaze, 84.64, 7.36},
                                              {Paint::accentGradient, 75.44, 6.44},
                                              {Paint::violet, 53.36, 2.76},
                                              {Paint::core, 12.88, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rings[i].paint, expected[i].paint);
        EXPECT_NEAR(rings[i].diameter, expected[i].diameter, 1e-9);
        EXPECT_NEAR(rings[i].lineWidth, expected[i].lineWidth, 1e-9);
    }
}

TEST(CorvelThemeGeometryTest, ButtonsChangeTheirLookWhenPressedOrDisabled) {
    struct Row {
        bool primary, pressed, enabled;
        CorvelButtonLook look;
    };
    const Row rows[] = {
        {true, false, true, {1, 0.35, 8, 1, 1}},
        {true, true, true, {0.85, 0.35, 2, 0.97, 1}}, // shrinks, fill drops, glow tightens
        {true, false, false, {1, 0, 8, 1, 0.4}},      // no glow at all when disabled
        {false, false, true, {0.7, 0, 0, 1, 1}},
        {false, true, true, {0.95, 0, 0, 1, 0.75}}, // only the fill and the opacity change
        {false, false, false, {0.7, 0, 0, 1, 0.35}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.primary << row.pressed << row.enabled);
        const CorvelButtonLook look =
            row.primary ? CorvelPrimaryButtonStyle::look(row.pressed, row.enabled)
                        : CorvelSecondaryButtonStyle::look(row.pressed, row.enabled);
        EXPECT_EQ(look, row.look);
    }
}

TEST(CorvelThemeGeometryTest, AccentGradientTurnsClockwiseFromThreeOClock) {
    QImage image(201, 201, QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), CorvelPalette::accentGradient(QPointF(100.5, 100.5)));
    painter.end();
    auto colourAt = [&image](double clockwiseTurns) {
        const double angle = clockwiseTurns * 2 * M_PI; // from 3 o'clock, y down
        return QColor(
            image.pixel(qRound(100 + 90 * std::cos(angle)), qRound(100 + 90 * std::sin(angle))));
    };
    auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
               std::abs(a.blue() - b.blue()) < 24;
    };
    EXPECT_TRUE(near(colourAt(0.01), CorvelPalette::cyan()));
    EXPECT_TRUE(near(colourAt(1.0 / 3), CorvelPalette::violet()));
    EXPECT_TRUE(near(colourAt(2.0 / 3), CorvelPalette::magenta()));
    EXPECT_TRUE(near(colourAt(0.99), CorvelPalette::cyan()));
}

TEST(CorvelThemeGeometryTest, HudSitsBelowRightOfTheCursorInsideTheVisibleFrame) {
    const QSize size(168, 44);
    // A 1440 × 900 screen with a 25-point top bar; a second screen to its right.
    const HudScreen left{QRect(0, 0, 1440, 900), QRect(0, 25, 1440, 875)};
    const HudScreen right{QRect(1440, 0, 1920, 1080), QRect(1440, 0, 1920, 1040)};
    const QList<HudScreen> screens{left, right};
    struct Row {
        const char *what;
        QPointF cursor;
        QPoint origin;
    };
    const Row rows[] = {
        {"in the open", {500, 400}, {518, 418}},
        {"10 points from the right edge", {1430, 400}, {1440 - 168 - 8, 418}},
        {"in the top bar", {700, 5}, {718, 25 + 8}},
        {"near the bottom", {300, 890}, {318, 900 - 44 - 8}},
        {"on the second screen", {1500, 1030}, {1518, 1040 - 44 - 8}},
        {"outside every screen", {-300, -300}, {8, 33}},
        {"rounded halves away from zero", {100.5, 200.5}, {119, 219}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(hudOrigin(row.cursor, size, screens, left), row.origin);
    }
    // No screen at all: a 400 × 160 area around the cursor.
    EXPECT_EQ(hudOrigin(QPointF(1000, 1000), size, {}, std::nullopt), QPoint(1018, 1018));
    // An area smaller than the panel: the right and the top edges win.
    const HudScreen tiny{QRect(0, 0, 100, 30), QRect(0, 0, 100, 30)};
    EXPECT_EQ(hudOrigin(QPointF(50, 10), size, {tiny}, tiny), QPoint(100 - 168 - 8, 8));
}

} // namespace
