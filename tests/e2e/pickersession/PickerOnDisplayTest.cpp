#include "support/StandInBrowsers.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include "picker/QtApplicationInputMonitor.h"
#include "picker/QtPickerSurface.h"
#include "picker/RadialPickerController.h"
#include "picker/RadialPickerPanel.h"
#include "platform/DesktopExec.h"
#include "platform/HudPresenter.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "platform/linux/QtClipboardWriter.h"
#include "platform/linux/QtClock.h"
#include "platform/linux/QtScreenGeometry.h"
#include "platform/linux/X11DesktopSwitchMonitor.h"
#include "platform/linux/XInputGlobalClickMonitor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QProcess>
#include <QTextStream>
#include <QWidget>
#include <gtest/gtest.h>

// The picker on a real X display: this test process starts Xvfb and stand-in browsers, then runs
// itself again as an X client that shows the picker (the disabled tests below are those clients'
// bodies), and acts on it from outside with xdotool as a person would.

namespace {

const QString pickerLink = QStringLiteral("https://www.example.org/page?q=1");
const QString scenarioVariable = QStringLiteral("VORLOTAP_PICKER_FALLBACK_ON_CANCEL");
// Where the picker opens, and a window of another X client far from it.
const QPoint pickerPointer(900, 400);
const QRect otherWindow(0, 0, 400, 400);

BrowserTarget standIn(const QString &id, bool shown = true) {
    BrowserTarget target;
    target.id = id;
    target.name = id;
    target.browserBundleID = id;
    target.isEnabled = shown;
    return target;
}

// Opens a link by running the target's desktop entry, as the launcher does for a plain target.
class DesktopEntryOpener : public LinkOpener {
public:
    void open(const Link &link, const BrowserTarget &target) override {
        const std::optional<ApplicationInfo> application =
            applications.application(target.browserBundleID);
        ASSERT_TRUE(application) << target.browserBundleID.toStdString();
        const std::optional<QStringList> command =
            DesktopExec::command(application->exec, {}, link.text);
        ASSERT_TRUE(command);
        QProcess::startDetached(command->first(), command->mid(1));
    }
    void openInSafeFallback(const Link &) override { ADD_FAILURE() << "no safe fallback here"; }

private:
    GioApplicationDirectory applications;
};

class NoHud : public HudPresenter {
public:
    void showHUD(const QString &, const QString &, std::optional<QPoint>,
                 std::function<void()>) override {}
};

void say(const char *line) {
    QTextStream(stdout) << line << Qt::endl;
}

// The client: one picker session for three stand-ins, with "delta" as the hidden fallback.
TEST(PickerOnDisplayClient, DISABLED_RunsOneSession) {
    QtClock clock;
    QtScreenGeometry screens;
    QtPickerSurface surface(clock);
    QtApplicationInputMonitor applicationInput(
        [&](const QWindow *window) { return window == surface.panel().windowHandle(); });
    XInputGlobalClickMonitor globalClicks;
    X11DesktopSwitchMonitor desktopSwitches;
    QtClipboardWriter clipboard;
    NoHud hud;
    DesktopEntryOpener opener;
    RadialPickerController controller({surface, applicationInput, globalClicks, desktopSwitches,
                                       screens, clock, opener, clipboard, hud});
    bool finished = false;
    controller.setOnFinished([&] { finished = true; });
    controller.warmUp();

    AppConfig config;
    config.targets = {standIn("alpha"), standIn("bravo"), standIn("charlie"),
                      standIn("delta", false)};
    config.fallbackTargetID = QStringLiteral("delta");
    config.openFallbackOnCancel = qEnvironmentVariable(scenarioVariable.toLatin1()) == "1";
    QCursor::setPos(pickerPointer);
    ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == pickerPointer; }));
    controller.present(*Link::parse(pickerLink), config.enabledTargets(), config);
    ASSERT_TRUE(waitUntil([&] { return surface.panel().isOnScreen(); }));
    say("presented");

    ASSERT_TRUE(waitUntil([&] { return finished; }, 2 * patientTimeoutMs));
    say("finished");
}

// Another X client: a plain window away from the picker.
TEST(PickerOnDisplayClient, DISABLED_ShowsAPlainWindow) {
    QWidget window;
    window.setWindowFlag(Qt::X11BypassWindowManagerHint);
    window.setGeometry(otherWindow);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return window.isVisible(); }));
    say("presented");
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

class PickerOnDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        for (const char *id : {"alpha", "bravo", "charlie", "delta"})
            browsers.install(QString::fromLatin1(id));
    }

    void TearDown() override {
        for (QProcess *client : {&picker, &plainWindow}) {
            client->kill();
            client->waitForFinished();
        }
    }

    void startClient(QProcess &client, const char *test, bool fallbackOnCancel = false) {
        QProcessEnvironment environment = browsers.environment();
        environment.insert(QStringLiteral("DISPLAY"), xvfb.display());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(scenarioVariable, fallbackOnCancel ? "1" : "0");
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=PickerOnDisplayClient.") + QString::fromLatin1(test)});
        ASSERT_TRUE(waitUntil([&] { return output(client).contains("presented"); }))
            << output(client).toStdString();
    }

    QString output(QProcess &client) {
        outputs[&client] += QString::fromUtf8(client.readAll());
        return outputs[&client];
    }

    void run(const QString &program, const QStringList &arguments) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), xvfb.display());
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForFinished());
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }
    void xdotool(const QStringList &arguments) { run(QStringLiteral("xdotool"), arguments); }

    bool clientFinishedTheSession(QProcess &client) {
        return waitUntil([&] { return output(client).contains("finished"); }) &&
               (client.state() == QProcess::NotRunning || client.waitForFinished()) &&
               client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    }

    XvfbServer xvfb;
    StandInBrowsers browsers;
    QProcess picker;
    QProcess plainWindow;
    QHash<QProcess *, QString> outputs;
};

TEST_F(PickerOnDisplayTest, PressingTwoOpensTheSecondTarget) {
    startClient(picker, "DISABLED_RunsOneSession");
    xdotool({QStringLiteral("key"), QStringLiteral("2")});

    EXPECT_EQ(browsers.waitForLaunches(1), (QList<StandInLaunch>{{"bravo", {pickerLink}}}));
    EXPECT_TRUE(clientFinishedTheSession(picker)) << output(picker).toStdString();
}

TEST_F(PickerOnDisplayTest, EscapeWithFallbackOnCancelOpensTheFallback) {
    startClient(picker, "DISABLED_RunsOneSession", true);
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});

    EXPECT_EQ(browsers.waitForLaunches(1), (QList<StandInLaunch>{{"delta", {pickerLink}}}));
    EXPECT_TRUE(clientFinishedTheSession(picker)) << output(picker).toStdString();
}

TEST_F(PickerOnDisplayTest, AClickFarAwayInAnotherClientEndsTheSession) {
    startClient(plainWindow, "DISABLED_ShowsAPlainWindow");
    startClient(picker, "DISABLED_RunsOneSession");
    const QPoint inOtherWindow = otherWindow.center();
    xdotool({QStringLiteral("mousemove"), QString::number(inOtherWindow.x()),
             QString::number(inOtherWindow.y()), QStringLiteral("click"), QStringLiteral("1")});

    EXPECT_TRUE(clientFinishedTheSession(picker)) << output(picker).toStdString();
    EXPECT_TRUE(browsers.launches().isEmpty());
}

// Without a window manager the test plays its part: it moves the current desktop on the root
// window as a window manager does on a switch.
TEST_F(PickerOnDisplayTest, ADesktopSwitchEndsTheSession) {
    startClient(picker, "DISABLED_RunsOneSession");
    run(QStringLiteral("xprop"),
        {QStringLiteral("-root"), QStringLiteral("-f"), QStringLiteral("_NET_CURRENT_DESKTOP"),
         QStringLiteral("32c"), QStringLiteral("-set"), QStringLiteral("_NET_CURRENT_DESKTOP"),
         QStringLiteral("1")});

    EXPECT_TRUE(clientFinishedTheSession(picker)) << output(picker).toStdString();
    EXPECT_TRUE(browsers.launches().isEmpty());
}

} // namespace
