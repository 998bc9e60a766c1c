#include "IntakeFixture.h"

#include <algorithm>
#include <csignal>

TEST_F(IntakeTest, LinksSentWhileThePickerIsUpAreRoutedOneByOneAfterIt) {
    start();
    ASSERT_EQ(vorlotap->send({QStringLiteral("https://picker.example/")}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowShown(); }));

    // Three launches at once, each handing one link to the running instance.
    QList<std::shared_ptr<QProcess>> senders;
    for (int i = 1; i <= 3; ++i) {
        auto sender = std::make_shared<QProcess>();
        sender->setProcessEnvironment(vorlotap->environment());
        sender->start(QStringLiteral(VORLOTAP_BINARY),
                      {QStringLiteral("https://rule.example/%1").arg(i)});
        senders.append(sender);
    }
    for (const auto &sender : senders) {
        ASSERT_TRUE(sender->waitForFinished(patientTimeoutMs));
        EXPECT_EQ(sender->exitCode(), 0);
    }
    EXPECT_TRUE(browsers.launches().isEmpty()) << "the picker holds the queue";

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QList<StandInLaunch> launches = browsers.waitForLaunches(3);
    std::sort(launches.begin(), launches.end(),
              [](const auto &a, const auto &b) { return a.arguments < b.arguments; });
    EXPECT_EQ(launches, (QList<StandInLaunch>{firefox(QStringLiteral("https://rule.example/1")),
                                              firefox(QStringLiteral("https://rule.example/2")),
                                              firefox(QStringLiteral("https://rule.example/3"))}));
}

TEST_F(IntakeTest, TwoLaunchesAtOnceGiveOneInstance) {
    // Whichever claims the instance first stays; the other hands its link over and exits.
    QProcess other;
    other.setProcessEnvironment(vorlotap->environment());
    ASSERT_TRUE(vorlotap->start({QStringLiteral("https://rule.example/first")}));
    other.start(QStringLiteral(VORLOTAP_BINARY), {QStringLiteral("https://rule.example/second")});
    ASSERT_TRUE(
        waitUntil([&] { return !vorlotap->isRunning() || other.state() == QProcess::NotRunning; }));

    const bool otherHandedOff = other.state() == QProcess::NotRunning;
    EXPECT_EQ(otherHandedOff, vorlotap->isRunning());
    if (otherHandedOff) {
        EXPECT_EQ(other.exitCode(), 0);
    }
    QList<StandInLaunch> launches = browsers.waitForLaunches(2);
    std::sort(launches.begin(), launches.end(),
              [](const auto &a, const auto &b) { return a.arguments < b.arguments; });
    EXPECT_EQ(launches,
              (QList<StandInLaunch>{firefox(QStringLiteral("https://rule.example/first")),
                                    firefox(QStringLiteral("https://rule.example/second"))}));
    other.terminate();
    other.waitForFinished();
}

TEST_F(IntakeTest, AfterACrashTheNextLaunchStartsAfresh) {
    start();
    ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); }));

    // The socket of the crashed instance is still there; the next launch becomes the instance.
    ASSERT_TRUE(vorlotap->start({QStringLiteral("https://rule.example/after")}));
    ASSERT_TRUE(vorlotap->waitUntilReady());
    EXPECT_EQ(browsers.waitForLaunches(1),
              QList<StandInLaunch>{firefox(QStringLiteral("https://rule.example/after"))});
}
