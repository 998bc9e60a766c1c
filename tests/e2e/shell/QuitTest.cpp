#include "TrayHostTest.h"

#include <algorithm>
#include <csignal>
#include <functional>

namespace {

using namespace e2e;

// Quitting Vorlotap, from its tray menu or by a termination signal, while its windows are up.
class QuitTest : public TrayHostTest {
protected:
    // Waits for the icon of the Vorlotap started after `earlierIcons` icons had registered; the
    // icon's service name.
    QString trayIcon(qsizetype earlierIcons) {
        if (!waitUntil([&] { return host->items().size() > earlierIcons; }))
            return {};
        return host->items().last();
    }

    // Quits without a signal from the test's side when `how` does not send one, and waits for
    // the process to end on its own.
    void quitAndWaitForTheEnd(const std::function<void()> &how) {
        how();
        ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); })) << "Vorlotap did not quit";
        EXPECT_EQ(vorlotap->stop(), 0);
    }
};

// The picker's session ends first and its link goes to the fallback, with the fallback on cancel
// or not: the user did not cancel, no answer can come any more. The link waiting behind it is not
// dropped either: it goes to the fallback too. The settings window does not hold the quit up.
TEST_F(QuitTest, EndsThePickerFirstAndRoutesTheWaitingLinksWhateverWindowsAreUp) {
    const QString shown = QStringLiteral("https://shown.example/");
    const QString waiting = QStringLiteral("https://waiting.example/");
    const auto traysQuit = [this](const QString &icon) {
        ASSERT_TRUE(host->click(icon, QStringLiteral("Quit Vorlotap")));
    };
    const auto sigterm = [this](const QString &) {
        ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGTERM), 0);
    };
    const auto sigquit = [this](const QString &) {
        ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGQUIT), 0);
    };
    const struct {
        const char *how;
        bool fallbackOnCancel;
        std::function<void(const QString &icon)> quit;
    } ways[] = {
        {"the tray's Quit, fallback on cancel", true, traysQuit},
        {"SIGTERM, fallback on cancel", true, sigterm},
        {"the tray's Quit, no fallback on cancel", false, traysQuit},
        {"SIGTERM, no fallback on cancel", false, sigterm},
        {"SIGQUIT, no fallback on cancel", false, sigquit},
    };
    for (const auto &way : ways) {
        browsers.clearLaunches();
        AppConfig config = twoBrowsers();
        config.openFallbackOnCancel = way.fallbackOnCancel;
        const qsizetype earlierIcons = host->items().size();
        ASSERT_NO_FATAL_FAILURE(startWith(config));
        const QString icon = trayIcon(earlierIcons);
        ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
        ASSERT_TRUE(host->click(icon, QStringLiteral("Settings…")));
        ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the settings window";
        ASSERT_EQ(vorlotap->send({shown}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 2; })) << "and the picker";
        ASSERT_EQ(vorlotap->send({waiting}).exitCode, 0);

        ASSERT_NO_FATAL_FAILURE(quitAndWaitForTheEnd([&] { way.quit(icon); })) << way.how;
        // Both start at once; their stand-ins may record in either order.
        QList<StandInLaunch> launches = launchesAfter(2);
        std::sort(launches.begin(), launches.end(),
                  [](const auto &a, const auto &b) { return a.arguments < b.arguments; });
        EXPECT_EQ(launches, (QList<StandInLaunch>{{QStringLiteral("google-chrome"), {shown}},
                                                  {QStringLiteral("google-chrome"), {waiting}}}))
            << way.how;
    }
}

TEST_F(QuitTest, TheTraysQuitWorksWhileTheStartupNoticeIsUp) {
    vorlotap->writeConfig("{ broken");
    ASSERT_TRUE(vorlotap->start());
    ASSERT_TRUE(vorlotap->waitUntilReady());
    const QString icon = trayIcon(0);
    ASSERT_FALSE(icon.isEmpty()) << "Vorlotap never showed in the tray";
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the notice";

    ASSERT_NO_FATAL_FAILURE(quitAndWaitForTheEnd(
        [&] { ASSERT_TRUE(host->click(icon, QStringLiteral("Quit Vorlotap"))); }));
}

} // namespace
