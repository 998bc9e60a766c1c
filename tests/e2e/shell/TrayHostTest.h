#pragma once

#include "RunningVorlotapTest.h"
#include "StatusNotifierHost.h"
#include "support/SessionBus.h"

#include <memory>

namespace e2e {

// Vorlotap beside a desktop tray that speaks the StatusNotifierItem protocol on a private bus.
class TrayHostTest : public RunningVorlotapTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(RunningVorlotapTest::SetUp());
        QString error;
        ASSERT_TRUE(bus.start(&error)) << error.toStdString();
        host = std::make_unique<StatusNotifierHost>(bus.connection());
        ASSERT_TRUE(host->registerOnBus());
        vorlotap->setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    }

    SessionBus bus;
    std::unique_ptr<StatusNotifierHost> host;
};

} // namespace e2e
