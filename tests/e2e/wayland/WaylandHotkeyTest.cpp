#include "WaylandSessionFixture.h"

#include "support/SessionBus.h"
#include "support/StandInPortal.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const char *const shortcutID = "plain-text-hotkey";

// An X11 application whose selected text holds a link (it owns the PRIMARY selection).
TEST(WaylandSessionClient, DISABLED_SelectsText) {
    QGuiApplication::clipboard()->setText(QStringLiteral("see https://rule.example/selected now"),
                                          QClipboard::Selection);
    ASSERT_TRUE(waitUntil([] { return QGuiApplication::clipboard()->ownsSelection(); }));
    QTextStream(stdout) << "presented" << Qt::endl;
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

// The desktop offers global shortcuts through its portal (here a stand-in on a private bus).
class WaylandHotkeyTest : public WaylandSessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WaylandSessionTest::SetUp());
        if (IsSkipped())
            return;
        QString error;
        ASSERT_TRUE(bus.start(&error)) << error.toStdString();
        portal = std::make_unique<StandInPortal>(bus.connection());
        vorlotap->setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    }

    SessionBus bus;
    std::unique_ptr<StandInPortal> portal;
};

TEST_F(WaylandHotkeyTest, TheDesktopBindsTheHotkeyAndItsPressRoutesTheSelectedLink) {
    portal->triggerDescription = QStringLiteral("Ctrl+Alt+Space");
    ASSERT_TRUE(portal->publish());
    startClient("DISABLED_SelectsText", QStringLiteral("xcb"));
    startVorlotap();

    ASSERT_TRUE(waitUntil([&] { return !portal->bindings().isEmpty(); }));
    EXPECT_EQ(portal->bindings().first().shortcutID, QLatin1String(shortcutID));
    EXPECT_EQ(portal->bindings().first().preferredTrigger, QStringLiteral("CTRL+ALT+space"));
    EXPECT_TRUE(vorlotap->waitForLog(
        QStringLiteral("The desktop bound the plain-text hotkey to Ctrl+Alt+Space")));

    ASSERT_TRUE(portal->press(QLatin1String(shortcutID)));

    EXPECT_EQ(browsers.waitForLaunches(1),
              (QList<StandInLaunch>{
                  {QStringLiteral("firefox"), {QStringLiteral("https://rule.example/selected")}}}));
}

TEST_F(WaylandHotkeyTest, WithoutThePortalTheLogSaysTheX11GrabWorksOnlyInX11Windows) {
    startVorlotap();
    EXPECT_TRUE(
        vorlotap->waitForLog(QStringLiteral("works only while an X11 window has the focus")));
    EXPECT_EQ(vorlotap->logSinceStart().count(QStringLiteral("only while an X11 window")), 1);
}

} // namespace
