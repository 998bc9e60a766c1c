#include "platform/linux/GLibProcessLauncher.h"
#include "support/StandInBrowsers.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class GLibProcessLauncherTest : public testing::Test {
protected:
    // Starts the stand-in and collects what its failure handler reports.
    void start(GLibProcessLauncher &launcher, const QStringList &command) {
        launcher.start(command, [this](const LaunchFailure &failure) { failures.append(failure); });
    }

    StandInBrowsers browsers;
    QList<LaunchFailure> failures;
};

TEST_F(GLibProcessLauncherTest, HandsEveryArgumentOverUntouched) {
    browsers.install(QStringLiteral("firefox"));
    const QStringList arguments = {
        QStringLiteral("--private-window"),
        QStringLiteral("https://example.org/a b?q=\"x\"&y='z'"),
        QStringLiteral("https://example.org/$(touch pwned)`id`;|&>x *"),
        QStringLiteral("-leading-dash"),
        QStringLiteral("https://例え.jp/ü\\"),
        QString(),
    };
    GLibProcessLauncher launcher;
    start(launcher, QStringList{browsers.scriptPath("firefox")} << arguments);
    const QList<StandInLaunch> launches = browsers.waitForLaunches(1);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.first().arguments, arguments);
}

TEST_F(GLibProcessLauncherTest, ReportsAProgramThatCannotStart) {
    GLibProcessLauncher launcher;
    start(launcher, {browsers.home() + QStringLiteral("/no-such-browser"), "https://example.org/"});
    EXPECT_TRUE(failures.isEmpty()) << "reported later, not during start";
    ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); }));
    EXPECT_EQ(failures.first().reason, LaunchFailure::Reason::couldNotStart);
    EXPECT_FALSE(failures.first().errorText.isEmpty());
}

TEST_F(GLibProcessLauncherTest, ReportsAnEarlyNonZeroExitOnly) {
    const struct {
        const char *what;
        int exitCode;
        int secondsBeforeExit;
        std::chrono::milliseconds failureWindow; // generous unless the exit must come after it
        std::optional<LaunchFailure> failure;
    } cases[] = {
        {"exits non-zero at once", 3, 0, std::chrono::milliseconds(patientTimeoutMs),
         LaunchFailure{LaunchFailure::Reason::exitedNonZero, 3, {}}},
        {"exits 0 at once", 0, 0, std::chrono::milliseconds(patientTimeoutMs), std::nullopt},
        {"exits non-zero after the window", 4, 1, 300ms, std::nullopt},
    };
    browsers.install(QStringLiteral("firefox"));
    for (const auto &c : cases) {
        failures.clear();
        browsers.clearLaunches();
        browsers.setExitCode(QStringLiteral("firefox"), c.exitCode, c.secondsBeforeExit);
        GLibProcessLauncher launcher(nullptr, c.failureWindow);
        start(launcher, {browsers.scriptPath("firefox"), "https://example.org/"});
        ASSERT_EQ(browsers.waitForLaunches(1).size(), 1) << c.what;
        // A failure is awaited; otherwise the stand-in is given time to exit (it sleeps
        // `secondsBeforeExit`) and its end to arrive.
        waitUntil([&] { return !failures.isEmpty(); },
                  c.failure ? patientTimeoutMs : c.secondsBeforeExit * 1000 + 800);
        ASSERT_EQ(failures.size(), c.failure ? 1 : 0) << c.what;
        if (c.failure) {
            EXPECT_EQ(failures.first(), *c.failure) << c.what;
        }
    }
}

TEST_F(GLibProcessLauncherTest, TheBrowserOutlivesTheLauncherInASessionOfItsOwn) {
    // Writes its session id once the launcher that started it is long gone.
    const QString record = browsers.home() + QStringLiteral("/session");
    const QString script = QStringLiteral("read -r stat < /proc/$$/stat; sleep 0.3; "
                                          "set -- $stat; echo \"$1 $6\" > '%1'")
                               .arg(record);
    {
        GLibProcessLauncher launcher;
        start(launcher, {QStringLiteral("/bin/sh"), QStringLiteral("-c"), script});
    }
    ASSERT_TRUE(waitUntil([&] { return QFile(record).size() > 0; }));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList pidAndSession = QString::fromLatin1(file.readAll()).simplified().split(' ');
    ASSERT_EQ(pidAndSession.size(), 2);
    EXPECT_EQ(pidAndSession[0], pidAndSession[1]) << "the browser leads a session of its own";
    EXPECT_NE(pidAndSession[1].toInt(), int(getsid(0)));
    EXPECT_TRUE(failures.isEmpty());
}

} // namespace
