#include "RunningVorlotapTest.h"
#include "WindowCloseRequest.h"

namespace {

using namespace e2e;

class AlertTest : public RunningVorlotapTest {
protected:
    // The X window id of the one window of vorlotap on screen.
    unsigned long onlyWindow() {
        const auto found = searchVisibleWindows();
        const QList<QByteArray> ids = found.output.trimmed().split('\n');
        return ids.size() == 1 ? ids.first().toULong() : 0;
    }
};

// The notice about an unreadable config.json is left like any alert: Escape and the window's
// close button answer it as its default button, "OK", does.
TEST_F(AlertTest, EscapeAndTheCloseButtonDismissTheStartupNotice) {
    const struct {
        const char *how;
        std::function<void(unsigned long notice)> dismiss;
    } ways[] = {
        {"Escape",
         [this](unsigned long) {
             xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
         }},
        {"the close button",
         [this](unsigned long notice) {
             ASSERT_TRUE(sendWindowCloseRequest(xvfb.display(), notice));
         }},
    };
    for (const auto &way : ways) {
        vorlotap->writeConfig("{ broken");
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
        ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the notice";
        const unsigned long notice = onlyWindow();
        ASSERT_NE(notice, 0u);

        ASSERT_NO_FATAL_FAILURE(way.dismiss(notice));
        EXPECT_TRUE(waitUntil([&] { return visibleWindows() == 0; })) << way.how;
        EXPECT_TRUE(vorlotap->isRunning()) << way.how;
        ASSERT_EQ(vorlotap->stop(), 0) << way.how;
    }
}

// A private Safari target cannot open here, and says so in an alert. Links that arrive while it
// is up are routed as ever: their picker comes up above it and takes the keys, and each link
// opens exactly once.
TEST_F(AlertTest, LinksArrivingUnderAnAlertAreEachRoutedOnce) {
    browsers.install(QStringLiteral("com.apple.Safari"));
    BrowserTarget safari = browserTarget(QStringLiteral("SAFARI"), QStringLiteral("Safari"),
                                         QStringLiteral("com.apple.Safari"));
    safari.opensPrivately = true;
    AppConfig config = twoBrowsers();
    config.targets.append(safari);
    config = withRule(withRule(config, QStringLiteral("private.example"), safari.id),
                      QStringLiteral("rule.example"), firefox.id);
    ASSERT_NO_FATAL_FAILURE(startWith(config));

    ASSERT_EQ(vorlotap->send({QStringLiteral("https://private.example/")}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the alert";
    ASSERT_TRUE(vorlotap->waitForLog(QStringLiteral("Safari Private failed")));
    const unsigned long alert = onlyWindow();
    ASSERT_NE(alert, 0u);

    const QString second = QStringLiteral("https://second.example/");
    const QString third = QStringLiteral("https://third.example/");
    ASSERT_EQ(vorlotap->send({second}).exitCode, 0);
    ASSERT_EQ(vorlotap->send({third}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 2; })) << "the alert and a picker";
    xdotool({QStringLiteral("key"), QStringLiteral("1")});
    ASSERT_EQ(launchesAfter(1).size(), 1) << "the picker takes the keys under the alert";
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 2; })) << "the third link's picker";
    xdotool({QStringLiteral("key"), QStringLiteral("2")});
    ASSERT_EQ(launchesAfter(2).size(), 2);

    ASSERT_TRUE(sendWindowCloseRequest(xvfb.display(), alert));
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 0; })) << "the alert is dismissed";
    const QString last = QStringLiteral("https://rule.example/last");
    ASSERT_EQ(vorlotap->send({last}).exitCode, 0);
    EXPECT_EQ(launchesAfter(3), (QList<StandInLaunch>{{QStringLiteral("google-chrome"), {second}},
                                                      {QStringLiteral("firefox"), {third}},
                                                      {QStringLiteral("firefox"), {last}}}));
}

} // namespace
