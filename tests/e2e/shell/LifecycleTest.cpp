#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    }

    XvfbServer xvfb;
};

TEST_F(LifecycleTest, QuitsCleanlyOnTerminationSignals) {
    for (int signal : {SIGTERM, SIGINT}) {
        VorlotapProcess vorlotap(xvfb.display());
        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady()) << vorlotap.log().toStdString();
        ASSERT_EQ(::kill(pid_t(vorlotap.pid()), signal), 0);
        EXPECT_TRUE(waitUntil([&] { return !vorlotap.isRunning(); }));
        EXPECT_EQ(vorlotap.stop(), 0) << "signal " << signal << "\n"
                                      << vorlotap.log().toStdString();
    }
}

} // namespace
