#include "shell/TerminationSignals.h"
#include "shell/AnsweredSignals.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(TerminationSignalsTest, DeliversEachSignalOnTheEventLoop) {
    TerminationSignals signals;
    QSignalSpy requested(&signals, &TerminationSignals::terminationRequested);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        ASSERT_EQ(::raise(signalNumber), 0);
        ASSERT_TRUE(requested.wait(patientTimeoutMs)) << "signal " << signalNumber;
        EXPECT_EQ(requested.takeFirst().at(0).toInt(), signalNumber);
    }
}

// Each is logged and changes nothing: the next quit signal is the first one asked for.
TEST(TerminationSignalsTest, SignalsVorlotapDoesNotUseAreLoggedAndIgnored) {
    TerminationSignals signals;
    QSignalSpy requested(&signals, &TerminationSignals::terminationRequested);
    const struct {
        int signalNumber;
        QString line;
    } cases[] = {
        {SIGUSR1, QStringLiteral("Ignoring SIGUSR1: Vorlotap does not use it")},
        {SIGUSR2, QStringLiteral("Ignoring SIGUSR2: Vorlotap does not use it")},
        {SIGALRM, QStringLiteral("Ignoring SIGALRM: Vorlotap does not use it")},
    };
    for (const auto &c : cases) {
        LogCapture log;
        ASSERT_EQ(::raise(c.signalNumber), 0);
        EXPECT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return log.contains(QStringLiteral("lifecycle"), c.line);
        })) << c.line.toStdString();
    }
    ASSERT_EQ(::raise(SIGTERM), 0);
    ASSERT_TRUE(requested.wait(patientTimeoutMs));
    EXPECT_EQ(requested, (QList<QList<QVariant>>{{SIGTERM}}));
}

// What `nohup` or a script's background job set aside stays set aside, and the log says so.
TEST(TerminationSignalsTest, ASignalIgnoredWhenVorlotapStartedStaysIgnored) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        LogCapture log;
        TerminationSignals signals;
        QSignalSpy requested(&signals, &TerminationSignals::terminationRequested);
        EXPECT_TRUE(log.contains(QStringLiteral("lifecycle"),
                                 QStringLiteral("SIGHUP was ignored when Vorlotap started, and "
                                                "stays ignored")));
        ASSERT_EQ(::raise(SIGHUP), 0);
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(requested.wait(patientTimeoutMs));
        EXPECT_EQ(requested.first(), QList<QVariant>{SIGTERM});
    }
    struct sigaction after = {};
    ::sigaction(SIGHUP, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN) << "and after the event loop";
}

// The executable holds the signals from its first instruction: one that came while Vorlotap
// started is answered once they are caught.
TEST(TerminationSignalsTest, ASignalHeldSinceTheStartIsAnsweredOnceCaught) {
    AnsweredSignals::hold();
    ASSERT_EQ(::raise(SIGTERM), 0);
    TerminationSignals signals;
    QSignalSpy requested(&signals, &TerminationSignals::terminationRequested);
    ASSERT_TRUE(requested.wait(patientTimeoutMs));
    EXPECT_EQ(requested.first(), QList<QVariant>{SIGTERM});
}

TEST(TerminationSignalsDeathTest, ASignalDuringShutdownDoesNotKillTheProcess) {
    EXPECT_EXIT(
        {
            { TerminationSignals signals; }
            ::raise(SIGTERM);
            ::raise(SIGINT);
            ::raise(SIGHUP);
            ::raise(SIGQUIT);
            ::raise(SIGUSR1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
