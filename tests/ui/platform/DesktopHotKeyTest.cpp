#include "platform/linux/DesktopGlobalHotKey.h"
#include "platform/linux/PortalGlobalShortcuts.h"
#include "platform/testing/FakeGlobalHotKey.h"
#include "support/LogCapture.h"
#include "support/SessionBus.h"
#include "support/StandInPortal.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr std::uint32_t space = 49;
constexpr std::uint32_t keyX = 7;
constexpr std::uint32_t controlOption = 0x1800;
constexpr std::uint32_t shiftCommand = 0x0300;

QString keysymByTable(std::uint16_t virtualKey) {
    return virtualKey == space ? QStringLiteral("space") : QStringLiteral("x");
}

// The hot key of a Wayland session whose bus has the stand-in portal (unless a test takes it
// away), and an X11 grab double to fall back on.
class DesktopHotKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(bus.start(&error)) << error.toStdString();
        portal = std::make_unique<StandInPortal>(bus.connection());
    }

    void TearDown() override {
        hotKey.reset();
        QDBusConnection::disconnectFromBus(clientName);
    }

    void makeHotKey(bool waylandSession = true) {
        hotKey = std::make_unique<DesktopGlobalHotKey>(
            x11, waylandSession, QDBusConnection::connectToBus(bus.address(), clientName),
            &keysymByTable);
        hotKey->setOnBindingChanged([this] { ++bindingChanges; });
    }

    bool registerKey(std::uint32_t keyCode, std::uint32_t modifiers) {
        return hotKey->registerWithKeyCode(keyCode, modifiers, [this] { ++presses; });
    }

    bool boundByPortal() {
        return waitUntil([&] {
            return hotKey->binding().route == HotKeyBinding::Route::desktopPortal &&
                   !hotKey->binding().desktopTrigger.isEmpty();
        });
    }

    // The bus delivers in order: once the client has the answer to a call made after the
    // stand-in sent its signals, the client has those signals too; then their presses are run.
    void deliverSignalsSentSoFar() {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QString::fromLatin1(PortalGlobalShortcuts::service),
            QString::fromLatin1(PortalGlobalShortcuts::path),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QString::fromLatin1(PortalGlobalShortcuts::interface) << QStringLiteral("version");
        const QDBusPendingCall answer = QDBusConnection(clientName).asyncCall(get);
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }

    const QString clientName = QStringLiteral("hot-key-client");
    SessionBus bus;
    std::unique_ptr<StandInPortal> portal;
    FakeGlobalHotKey x11;
    std::unique_ptr<DesktopGlobalHotKey> hotKey;
    int presses = 0;
    int bindingChanges = 0;
};

TEST(PortalTriggerTest, WritesModifiersThenTheKeysym) {
    struct Case {
        std::uint32_t modifiers;
        const char *keysym;
        const char *trigger;
    };
    const Case cases[] = {
        {controlOption, "space", "CTRL+ALT+space"},
        {shiftCommand, "x", "SHIFT+LOGO+x"},
        {0x1f00, "F5", "CTRL+ALT+SHIFT+LOGO+F5"},
        {0, "a", "a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PortalGlobalShortcuts::trigger(QString::fromLatin1(c.keysym), c.modifiers),
                  QString::fromLatin1(c.trigger));
}

TEST_F(DesktopHotKeyTest, TheDesktopBindsTheShortcutAndItsBindingIsShown) {
    portal->triggerDescription = QStringLiteral("Ctrl+Alt+Space");
    ASSERT_TRUE(portal->publish());
    makeHotKey();
    EXPECT_TRUE(registerKey(space, controlOption));

    ASSERT_TRUE(boundByPortal());
    ASSERT_EQ(portal->bindings().size(), 1);
    const StandInPortal::Binding binding = portal->bindings().first();
    EXPECT_EQ(binding.shortcutID, QLatin1String(PortalGlobalShortcuts::shortcutID));
    EXPECT_EQ(binding.preferredTrigger, QStringLiteral("CTRL+ALT+space"));
    EXPECT_FALSE(binding.description.isEmpty());
    EXPECT_EQ(hotKey->binding(), (HotKeyBinding{HotKeyBinding::Route::desktopPortal,
                                                QStringLiteral("Ctrl+Alt+Space"), false}));
    EXPECT_GE(bindingChanges, 1);
    EXPECT_TRUE(x11.attempts.isEmpty()) << "nothing grabbed on X11";
}

TEST_F(DesktopHotKeyTest, ActivationsOfTheBoundShortcutAloneArePresses) {
    ASSERT_TRUE(portal->publish());
    makeHotKey();
    registerKey(space, controlOption);
    ASSERT_TRUE(boundByPortal());
    const QString session = portal->bindings().first().session;

    ASSERT_TRUE(portal->press(QLatin1String(PortalGlobalShortcuts::shortcutID)));
    ASSERT_TRUE(waitUntil([&] { return presses == 1; }));

    // Another shortcut, or ours in another session: nothing.
    portal->press(QStringLiteral("other-shortcut"), session);
    portal->press(QLatin1String(PortalGlobalShortcuts::shortcutID),
                  QStringLiteral("/org/freedesktop/portal/desktop/session/other/s1"));
    deliverSignalsSentSoFar();
    EXPECT_EQ(presses, 1);
    // Ours after unregistering: nothing; after registering again: a press.
    hotKey->unregister();
    portal->press(QLatin1String(PortalGlobalShortcuts::shortcutID), session);
    deliverSignalsSentSoFar();
    EXPECT_EQ(presses, 1);
    registerKey(space, controlOption);
    portal->press(QLatin1String(PortalGlobalShortcuts::shortcutID), session);
    EXPECT_TRUE(waitUntil([&] { return presses == 2; }));
}

TEST_F(DesktopHotKeyTest, OnlyANewShortcutIsBoundAgain) {
    ASSERT_TRUE(portal->publish());
    makeHotKey();
    registerKey(space, controlOption);
    ASSERT_TRUE(boundByPortal());

    // A configuration change registers the same shortcut again; the recorder a new one.
    hotKey->unregister();
    registerKey(space, controlOption);
    hotKey->unregister();
    registerKey(keyX, shiftCommand);
    ASSERT_TRUE(waitUntil([&] { return portal->bindings().size() == 2; }));
    ASSERT_TRUE(waitUntil(
        [&] { return hotKey->binding().desktopTrigger == QStringLiteral("bound SHIFT+LOGO+x"); }));
    EXPECT_EQ(portal->bindings().at(1).preferredTrigger, QStringLiteral("SHIFT+LOGO+x"));
    EXPECT_NE(portal->bindings().at(1).session, portal->bindings().at(0).session);
}

TEST_F(DesktopHotKeyTest, WithoutAPortalBindingTheX11GrabTakesOverAndSaysSoOnce) {
    struct Case {
        const char *what;
        bool portalOnBus;
        uint bindAnswer;
    };
    const Case cases[] = {
        {"no portal on the bus", false, 0},
        {"the user refused the binding", true, 1},
        {"the desktop failed to bind", true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        portal = std::make_unique<StandInPortal>(bus.connection());
        portal->bindAnswer = c.bindAnswer;
        if (c.portalOnBus) {
            ASSERT_TRUE(portal->publish());
        }
        x11 = FakeGlobalHotKey();
        LogCapture log;
        makeHotKey();
        registerKey(space, controlOption);

        ASSERT_TRUE(waitUntil([&] { return x11.registered.has_value(); }));
        EXPECT_EQ(*x11.registered, (FakeGlobalHotKey::Registration{space, controlOption}));
        EXPECT_EQ(hotKey->binding(),
                  (HotKeyBinding{HotKeyBinding::Route::x11Grab, QString(), true}));
        x11.press();
        EXPECT_TRUE(waitUntil([&] { return presses == 1; }));
        presses = 0;
        hotKey->unregister();
        registerKey(space, controlOption);
        int notices = 0;
        for (const LogCapture::Message &message : log.all())
            notices += message.text.contains(QStringLiteral("only while an X11 window"));
        EXPECT_EQ(notices, 1);

        hotKey.reset();
        QDBusConnection::disconnectFromBus(clientName);
    }
}

TEST_F(DesktopHotKeyTest, OnAnX11SessionThePortalIsNotAsked) {
    ASSERT_TRUE(portal->publish());
    makeHotKey(false);
    EXPECT_TRUE(registerKey(space, controlOption));
    EXPECT_EQ(hotKey->binding(), (HotKeyBinding{HotKeyBinding::Route::x11Grab, QString(), false}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(portal->bindings().isEmpty());
}

} // namespace
