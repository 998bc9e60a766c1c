#include "e2e/shell/RunningVorlotapTest.h"
#include "picker/PickerLayout.h"

#include <cmath>
#include <optional>

namespace {

using namespace e2e;

const QPoint atThePicker(640, 400);

// A point `distance` from the picker's centre in the direction of slice `slice`.
struct TowardSlice {
    int slice;
    double distance;

    QPoint from(QPointF center) const {
        const double angle = PickerLayout(2).sliceAngle(slice);
        return (center + QPointF(distance * std::sin(angle), -distance * std::cos(angle)))
            .toPoint();
    }
};

// The panel's transparent margin on an X server without a compositor, where the panel is cut to
// its disc: a press there is still the picker's, and starts the drag onto a slice.
class PickerMarginTest : public RunningVorlotapTest {
protected:
    void moveTo(QPoint point) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    }
};

TEST_F(PickerMarginTest, APressInTheMarginCancelsOrStartsADragOntoASlice) {
    const PickerLayout layout(2);
    const struct {
        const char *name;
        // Where the button goes up; none: where it went down.
        std::optional<TowardSlice> release;
        QList<StandInLaunch> launches;
    } cases[] = {
        {"a click in the margin cancels", std::nullopt, {}},
        {"released on the first slice",
         TowardSlice{0, layout.ringRadius},
         {{QStringLiteral("google-chrome"), {exampleLink}}}},
        {"released beyond the disc's edge past the second slice",
         TowardSlice{1, layout.discRadius + 20},
         {{QStringLiteral("firefox"), {exampleLink}}}},
    };
    ASSERT_NO_FATAL_FAILURE(startWith(twoBrowsers()));
    for (const auto &c : cases) {
        browsers.clearLaunches();
        moveTo(atThePicker);
        ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return pickerShown(); })) << c.name;
        const auto frame = onlyWindowFrame();
        ASSERT_TRUE(frame) << c.name;
        const QPointF center = QRectF(*frame).center();
        const QPoint inTheMargin = frame->topLeft() + QPoint(12, 12);
        ASSERT_GT(PickerLayout::distance(inTheMargin - center), layout.discRadius);

        moveTo(inTheMargin);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        if (c.release) {
            const QPoint release = c.release->from(center);
            moveTo((inTheMargin + release) / 2);
            moveTo(release);
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); })) << c.name;
        EXPECT_EQ(browsers.waitForLaunches(int(c.launches.size())), c.launches) << c.name;
    }
}

} // namespace
