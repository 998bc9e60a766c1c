#include "picker/PickerPanelFrame.h"
#include "platform/testing/FakeScreenGeometry.h"

#include "support/ParamNames.h"

#include <gtest/gtest.h>

namespace {

struct FrameCase {
    const char *name;
    QPointF pointer;
    int sliceCount;
    double scale;
    QList<ScreenArea> screens;
    std::optional<ScreenArea> primary;
    QRectF expected;
};

const ScreenArea laptop{QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)};
const ScreenArea rightOfLaptop{QRectF(1440, 0, 1920, 1080), QRectF(1440, 30, 1920, 1050)};
const ScreenArea narrow{QRectF(0, 0, 300, 900), QRectF(0, 0, 300, 900)};

class PickerPanelFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PickerPanelFrameTest, PlacesTheDiscAtThePointerInsideTheWorkArea) {
    const FrameCase &c = GetParam();
    FakeScreenGeometry screens;
    screens.screenList = c.screens;
    screens.primary = c.primary;

    EXPECT_EQ(pickerPanelFrame(c.pointer, PickerLayout(c.sliceCount, c.scale), screens), c.expected)
        << c.name;
}

// Five slices at scale 1: disc radius 171, a side of 402 with the margin of 30.
INSTANTIATE_TEST_SUITE_P(
    Frames, PickerPanelFrameTest,
    ::testing::Values(
        FrameCase{
            "centred on the pointer", {700, 400}, 5, 1, {laptop}, laptop, {499, 199, 402, 402}},
        FrameCase{"pushed in from the left edge",
                  {100, 500},
                  5,
                  1,
                  {laptop},
                  laptop,
                  {-30, 299, 402, 402}},
        FrameCase{"pushed in from a corner",
                  {1439, 899},
                  5,
                  1,
                  {laptop},
                  laptop,
                  {1440 - 171 - 201, 875 - 171 - 201, 402, 402}},
        FrameCase{"on the second screen",
                  {3350, 40},
                  5,
                  1,
                  {laptop, rightOfLaptop},
                  laptop,
                  {3360 - 171 - 201, 30 + 171 - 201, 402, 402}},
        FrameCase{"the border belongs to the screen on its right",
                  {1440, 500},
                  5,
                  1,
                  {laptop, rightOfLaptop},
                  laptop,
                  {1440 + 171 - 201, 299, 402, 402}},
        FrameCase{"a screen narrower than the disc centres it",
                  {20, 400},
                  5,
                  1,
                  {narrow},
                  narrow,
                  {150 - 201, 199, 402, 402}},
        FrameCase{"a pointer off every screen uses the primary one",
                  {-500, -500},
                  5,
                  1,
                  {laptop, rightOfLaptop},
                  laptop,
                  {-30, -30, 402, 402}},
        FrameCase{"no screen at all", {100, 100}, 5, 1, {}, std::nullopt, {-101, -101, 402, 402}},
        // Scale 1.25: radius 213.75, side 502.5; the origin rounds, the side does not.
        FrameCase{"origin on whole pixels",
                  {700, 400},
                  5,
                  1.25,
                  {laptop},
                  laptop,
                  {449, 149, 502.5, 502.5}}),
    NamedCases());

} // namespace
