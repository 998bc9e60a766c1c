#include "RunningVorlotapTest.h"
#include "WindowCloseRequest.h"

namespace {

using namespace e2e;

using PickerCloseRequestTest = RunningVorlotapTest;

// A window manager's close key on the picker ends its session as Escape would; the picker then
// comes up again for the next link and takes its keys.
TEST_F(PickerCloseRequestTest, EndsTheSessionAsACancelAndTheNextLinkStillOpens) {
    const QString first = QStringLiteral("https://first.example/");
    const QString next = QStringLiteral("https://next.example/");
    const struct {
        bool fallbackOnCancel;
        QList<StandInLaunch> launches;
    } cases[] = {
        {true, {{QStringLiteral("google-chrome"), {first}}, {QStringLiteral("firefox"), {next}}}},
        {false, {{QStringLiteral("firefox"), {next}}}},
    };
    for (const auto &c : cases) {
        browsers.clearLaunches();
        AppConfig config = twoBrowsers();
        config.openFallbackOnCancel = c.fallbackOnCancel;
        ASSERT_NO_FATAL_FAILURE(startWith(config));
        ASSERT_EQ(vorlotap->send({first}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return pickerShown(); })) << "the first picker";

        const auto picker = searchVisibleWindows();
        ASSERT_TRUE(sendWindowCloseRequest(xvfb.display(), picker.output.trimmed().toULong()))
            << picker.output.toStdString();
        ASSERT_TRUE(waitUntil([&] { return !pickerShown(); })) << "the picker hides";
        if (c.fallbackOnCancel) {
            ASSERT_EQ(launchesAfter(1).size(), 1) << "the first link opens in the fallback";
        }

        ASSERT_EQ(vorlotap->send({next}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return pickerShown(); }))
            << "fallback on cancel " << c.fallbackOnCancel << ": no picker for the next link";
        xdotool({QStringLiteral("key"), QStringLiteral("2")});
        EXPECT_EQ(launchesAfter(int(c.launches.size())), c.launches)
            << "fallback on cancel " << c.fallbackOnCancel;
        ASSERT_EQ(vorlotap->stop(), 0);
    }
}

} // namespace
