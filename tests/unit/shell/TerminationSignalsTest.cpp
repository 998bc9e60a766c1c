#include "shell/TerminationSignals.h"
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
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_EQ(::raise(signalNumber), 0);
        ASSERT_TRUE(requested.wait(patientTimeoutMs)) << "signal " << signalNumber;
        EXPECT_EQ(requested.takeFirst().at(0).toInt(), signalNumber);
    }
}

TEST(TerminationSignalsDeathTest, ASignalDuringShutdownDoesNotKillTheProcess) {
    EXPECT_EXIT(
        {
            { TerminationSignals signals; }
            ::raise(SIGTERM);
            ::raise(SIGINT);
            ::raise(SIGHUP);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
