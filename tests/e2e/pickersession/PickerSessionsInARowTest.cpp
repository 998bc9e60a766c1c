#include "e2e/shell/RunningVorlotapTest.h"
#include "picker/PickerLayout.h"

#include <chrono>
#include <cmath>

namespace {

using namespace e2e;

const QPoint atThePicker(640, 400);

class PickerSessionsInARowTest : public RunningVorlotapTest {
protected:
    void moveTo(QPoint point) {
        xdotool(
            {QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    }

    // Shows the picker for `link` at the resting pointer; where its first slice lies.
    QPoint showThePicker(const QString &link) {
        moveTo(atThePicker);
        EXPECT_EQ(vorlotap->send({link}).exitCode, 0);
        EXPECT_TRUE(waitUntil([&] { return pickerShown(); })) << "no picker";
        const PickerLayout layout(2);
        const double angle = layout.sliceAngle(0);
        return atThePicker +
               QPointF(layout.ringRadius * std::sin(angle), -layout.ringRadius * std::cos(angle))
                   .toPoint();
    }
};

// The pointer moves onto the first slice in one step, in each session the same way: Return then
// opens that slice, which only the highlight under the pointer can choose.
TEST_F(PickerSessionsInARowTest, TheFirstMovementHighlightsTheSliceInEverySession) {
    ASSERT_NO_FATAL_FAILURE(startWith(twoBrowsers()));
    const QStringList links = {QStringLiteral("https://first.example/"),
                               QStringLiteral("https://second.example/"),
                               QStringLiteral("https://third.example/")};
    for (qsizetype session = 0; session < links.size(); ++session) {
        const QPoint firstSlice = showThePicker(links[session]);
        ASSERT_FALSE(HasFailure());
        moveTo(firstSlice);
        ASSERT_TRUE(waitUntil([&] {
            xdotool({QStringLiteral("key"), QStringLiteral("Return")});
            return browsers.waitForLaunches(int(session) + 1, std::chrono::seconds(1)).size() >
                   session;
        })) << "session "
            << session + 1 << ": the slice under the pointer is not highlighted";
        EXPECT_EQ(browsers.launches().last(),
                  (StandInLaunch{QStringLiteral("google-chrome"), {links[session]}}));
        // The panel hides before the pointer moves again, so that its next movement lands
        // outside this application's windows.
        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); }));
    }
}

} // namespace
