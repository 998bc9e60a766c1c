#include "links/PlainTextHotkeyMonitor.h"
#include "LinkHandlingDoubles.h"
#include "QtPrinters.h"
#include "links/SelectionReader.h"
#include "links/URLEventHandler.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeCopyKeystroke.h"
#include "platform/testing/FakeGlobalHotKey.h"
#include "platform/testing/FakePasteboard.h"
#include "platform/testing/FakeSelectionSource.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using Registration = FakeGlobalHotKey::Registration;

class PlainTextHotkeyMonitorTest : public ::testing::Test {
protected:
    PlainTextHotkeyMonitorTest() {
        BrowserTarget browser;
        browser.id = QStringLiteral("B");
        config.live.targets = {browser};
        config.live.alwaysAsk = false;
        handler.setReady();
    }
    void editConfig(const std::function<void(AppConfig &)> &edit) {
        edit(config.live);
        config.announceChange();
        QCoreApplication::processEvents();
    }

    MemoryLiveConfig config;
    RecordingOpener opener;
    FakePicker picker;
    RecordingHud hud;
    URLEventHandler handler{config, opener, picker, hud, [] {}};
    FakeAccessibilityAccess access;
    FakeSelectionSource selection;
    FakePasteboard pasteboard;
    FakeCopyKeystroke copyKeystroke;
    SelectionReader reader{access, selection, pasteboard, copyKeystroke};
    FakeGlobalHotKey carbon;
    PlainTextHotkeyMonitor monitor{carbon, config, picker, reader, handler};
};

} // namespace

TEST_F(PlainTextHotkeyMonitorTest, RegistersTheConfiguredShortcutWithItsCarbonMask) {
    using Status = PlainTextHotkeyMonitor::Status;
    struct Case {
        const char *what;
        QList<HotkeyModifier> modifiers;
        std::optional<Registration> registered;
        Status status;
    };
    using M = HotkeyModifier;
    const Case cases[] = {
        {"default", {M::control, M::option}, Registration{49, 0x1800}, Status::active},
        {"repeated and unordered",
         {M::option, M::control, M::option},
         Registration{49, 0x1800},
         Status::active},
        {"shift and command", {M::command, M::shift}, Registration{49, 0x0300}, Status::active},
        {"all four",
         {M::command, M::shift, M::option, M::control},
         Registration{49, 0x1B00},
         Status::active},
        {"none", {}, std::nullopt, Status::needsModifier},
        // Shift alone on Space would take every typed space.
        {"shift alone", {M::shift}, std::nullopt, Status::shiftOnTypingKey},
    };
    monitor.start();
    for (const Case &c : cases) {
        LogCapture log;
        editConfig([&](AppConfig &config) { config.plainTextHotkey.modifiers = c.modifiers; });
        EXPECT_EQ(carbon.registered, c.registered) << c.what;
        EXPECT_EQ(monitor.isRegistered(), c.registered.has_value()) << c.what;
        EXPECT_EQ(monitor.status(), c.status) << c.what;
        EXPECT_EQ(
            log.contains(QStringLiteral("hotkey"), QStringLiteral("Plain-text hotkey needs at "
                                                                  "least one modifier")),
            !c.registered)
            << c.what;
    }
}

TEST_F(PlainTextHotkeyMonitorTest, FollowsTheSwitchInTheConfiguration) {
    monitor.start();
    ASSERT_TRUE(carbon.registered);
    editConfig([](AppConfig &config) { config.plainTextHotkeyEnabled = false; });
    EXPECT_FALSE(carbon.registered);
    EXPECT_FALSE(monitor.isRegistered());
    editConfig([](AppConfig &config) { config.plainTextHotkeyEnabled = true; });
    EXPECT_TRUE(carbon.registered);
}

TEST_F(PlainTextHotkeyMonitorTest, ReportsAShortcutAnotherProgramHolds) {
    carbon.heldByAnotherProgram = true;
    LogCapture log;
    monitor.start();
    EXPECT_FALSE(monitor.isRegistered());
    EXPECT_EQ(monitor.status(), PlainTextHotkeyMonitor::Status::heldByAnotherProgram);
    EXPECT_TRUE(log.contains(QStringLiteral("hotkey"),
                             QStringLiteral("Couldn't register plain-text hotkey Ctrl+Alt+Space")));
}

// An earlier Vorlotap that has not quite gone, or another program, lets go of the key later: it is
// tried again, quietly, until it is had.
TEST_F(PlainTextHotkeyMonitorTest, AShortcutAnotherProgramHoldsIsTakenOnceItIsFree) {
    carbon.heldByAnotherProgram = true;
    LogCapture log;
    monitor.start();
    ASSERT_EQ(monitor.status(), PlainTextHotkeyMonitor::Status::heldByAnotherProgram);
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return carbon.attempts.size() >= 2;
    })) << "tried again";
    EXPECT_FALSE(monitor.isRegistered());

    carbon.heldByAnotherProgram = false;
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return monitor.isRegistered();
    }));
    EXPECT_EQ(monitor.status(), PlainTextHotkeyMonitor::Status::active);
    EXPECT_EQ(carbon.registered, (Registration{49, 0x1800}));
    qsizetype refusals = 0;
    for (const LogCapture::Message &message : log.all())
        refusals += message.text.contains(QStringLiteral("Couldn't register plain-text hotkey"));
    EXPECT_EQ(refusals, 1) << "said once";
    EXPECT_TRUE(log.contains(QStringLiteral("hotkey"),
                             QStringLiteral("Plain-text hotkey Ctrl+Alt+Space is active")));
}

TEST_F(PlainTextHotkeyMonitorTest, TheStatusFollowsEveryChangeAndIsAnnouncedOncePerChange) {
    using Status = PlainTextHotkeyMonitor::Status;
    QList<Status> announced;
    QObject::connect(&monitor, &PlainTextHotkeyMonitor::statusChanged,
                     [&] { announced.append(monitor.status()); });
    EXPECT_EQ(monitor.status(), Status::off) << "before the start";
    monitor.start();
    carbon.unavailable = true;
    editConfig([](AppConfig &config) { config.plainTextHotkey.keyCode = 40; });
    carbon.unavailable = false;
    editConfig([](AppConfig &config) { config.pickerScale = 1.5; });
    editConfig([](AppConfig &config) { config.pickerScale = 1.25; }); // still active
    monitor.suspend();
    monitor.resume();
    editConfig([](AppConfig &config) { config.plainTextHotkeyEnabled = false; });
    EXPECT_EQ(announced, (QList<Status>{Status::active, Status::notBound, Status::active,
                                        Status::suspended, Status::active, Status::off}));
}

TEST_F(PlainTextHotkeyMonitorTest, StaysUnregisteredWhileSuspendedAndAfterStop) {
    monitor.start();
    monitor.suspend();
    EXPECT_FALSE(carbon.registered);
    editConfig([](AppConfig &config) { config.pickerScale = 1.5; });
    EXPECT_FALSE(carbon.registered);
    monitor.resume();
    EXPECT_EQ(carbon.registered, (Registration{49, 0x1800}));

    monitor.stop();
    EXPECT_FALSE(carbon.registered);
    editConfig([](AppConfig &config) { config.pickerScale = 2.0; });
    EXPECT_FALSE(carbon.registered);
}

TEST_F(PlainTextHotkeyMonitorTest, StartingTwiceObservesOnce) {
    monitor.start();
    monitor.start();
    const qsizetype before = carbon.attempts.size();
    editConfig([](AppConfig &config) { config.pickerScale = 1.5; });
    EXPECT_EQ(carbon.attempts.size(), before + 1);
}

TEST_F(PlainTextHotkeyMonitorTest, APressRoutesTheSelectedTextsFirstLink) {
    monitor.start();
    selection.selection = QStringLiteral("read www.example.org/page today");
    carbon.press();
    ASSERT_TRUE(waitUntil([&] { return !opener.opened.isEmpty(); }));
    EXPECT_EQ(opener.opened, QStringList{"B https://www.example.org/page"});
}

TEST_F(PlainTextHotkeyMonitorTest, APressWhileThePickerIsUpReadsNothing) {
    monitor.start();
    picker.onScreen = true;
    selection.selection = QStringLiteral("https://example.org/");
    carbon.press();
    QCoreApplication::processEvents();
    EXPECT_EQ(selection.reads, 0);
    EXPECT_EQ(copyKeystroke.posted, 0);
    EXPECT_TRUE(opener.opened.isEmpty());
}

TEST_F(PlainTextHotkeyMonitorTest, APressWhileTheLastOneIsStillReadingLeavesTheClipboardAlone) {
    monitor.start();
    const QList<Pasteboard::Item> before = {{{QStringLiteral("text/plain"), "earlier"}}};
    pasteboard.contents = before;
    // The second press lands after the application copied, before the first read put the
    // clipboard back: a second copy then would keep the copied text as the clipboard to restore.
    copyKeystroke.frontmostApplicationCopies = [this] {
        pasteboard.copyText(QStringLiteral("https://example.org/copied"));
        copyKeystroke.frontmostApplicationCopies = {};
        carbon.press();
    };
    carbon.press();
    ASSERT_TRUE(waitUntil([&] { return !opener.opened.isEmpty(); }));
    EXPECT_EQ(copyKeystroke.posted, 1);
    EXPECT_EQ(opener.opened, QStringList{"B https://example.org/copied"});
    EXPECT_EQ(pasteboard.contents, before);

    selection.selection = QStringLiteral("https://example.org/next");
    carbon.press(); // once the read is over, the next press reads again
    ASSERT_TRUE(waitUntil([&] { return opener.opened.size() == 2; }));
    EXPECT_EQ(opener.opened.last(), QStringLiteral("B https://example.org/next"));
}
