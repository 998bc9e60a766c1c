#include "IntakeFixture.h"

#include <QProcess>
#include <csignal>

// SIGTERM with a launch handing a link over at the same moment, round after round, the hand-off
// landing in every phase of the quit. The link opens (routed by the instance that confirmed it,
// or by the launch itself once the old instance is gone and it becomes the next one), or the
// launch says it was not opened. It is never confirmed and then lost.
TEST_F(IntakeTest, ALinkHandedOverAsTheInstanceQuitsOpensOrIsReportedNotOpened) {
    constexpr int rounds = 40;
    QStringList opened;
    for (int round = 0; round < rounds; ++round) {
        const QString link = QStringLiteral("https://rule.example/%1").arg(round);
        ASSERT_NO_FATAL_FAILURE(start());
        const pid_t instance = pid_t(vorlotap->pid());
        QProcess launch;
        launch.setProcessEnvironment(vorlotap->environment());
        launch.setProcessChannelMode(QProcess::MergedChannels);
        const bool signalFirst = round % 2 == 0;
        if (signalFirst)
            ::kill(instance, SIGTERM);
        launch.start(QStringLiteral(VORLOTAP_BINARY), {link});
        if (!signalFirst)
            ::kill(instance, SIGTERM);
        ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); })) << round;
        EXPECT_EQ(vorlotap->stop(), 0) << round;

        QByteArray output;
        ASSERT_TRUE(waitUntil([&] {
            output += launch.readAll();
            return launch.state() == QProcess::NotRunning ||
                   output.contains(VorlotapProcess::readyLogLine);
        })) << round;
        const bool becameInstance = launch.state() != QProcess::NotRunning;
        const bool reportedNotOpened =
            !becameInstance && launch.exitCode() == 1 && output.contains("the link was not opened");
        if (!reportedNotOpened) {
            EXPECT_TRUE(becameInstance || launch.exitCode() == 0)
                << "round " << round << ": " << output.toStdString();
            EXPECT_TRUE(waitUntil([&] { return browsers.launches().contains(firefox(link)); }))
                << "round " << round << ": confirmed, never opened\n"
                << output.toStdString();
            opened.append(link);
        }
        if (becameInstance) {
            launch.terminate();
            ASSERT_TRUE(launch.waitForFinished(patientTimeoutMs));
        }
    }
    for (const QString &link : opened)
        EXPECT_EQ(browsers.launches().count(firefox(link)), 1) << link.toStdString();
}
