#include "WaylandSessionFixture.h"

#include <QGuiApplication>
#include <QTextStream>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace {

const QString pickerLink = QStringLiteral("https://picker.example/page");
// Away from the screen's edges, so the disc needs no pushing inwards.
const QPoint pointer(700, 430);

// An X11 application in front: a maximized window the desktop gives the keyboard to (Weston
// would stack a full-screen one above the picker).
TEST(WaylandSessionClient, DISABLED_ShowsAFocusedX11Window) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("X11 application"));
    window.showMaximized();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    QTextStream(stdout) << "presented" << Qt::endl;
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

// A native Wayland application in front, covering the screen but for the desktop's panel.
TEST(WaylandSessionClient, DISABLED_ShowsAWaylandWindow) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Wayland application"));
    window.showMaximized();
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    QTextStream(stdout) << "presented" << Qt::endl;
    waitUntil([] { return false; }, 4 * patientTimeoutMs);
}

TEST_F(WaylandSessionTest, ThePickerOpensCentredOnThePointerAndADigitOpensItsTarget) {
    startClient("DISABLED_ShowsAFocusedX11Window", QStringLiteral("xcb"));
    ASSERT_TRUE(weston.movePointerOverX11Window(pointer));
    startVorlotap();
    EXPECT_TRUE(vorlotap->logSinceStart().contains(QStringLiteral("Qt runs on XWayland")));

    ASSERT_EQ(vorlotap->send({pickerLink}).exitCode, 0);
    std::optional<QRect> frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = pickerFrame()).has_value(); })) << "no picker";
    const QPoint centre = frame->topLeft() + QPoint(frame->width() / 2, frame->height() / 2);
    EXPECT_LE(std::max(std::abs(centre.x() - pointer.x()), std::abs(centre.y() - pointer.y())), 2)
        << "picker centred at " << centre.x() << "," << centre.y();

    ASSERT_TRUE(weston.key(QStringLiteral("2")));
    EXPECT_EQ(browsers.waitForLaunches(1),
              (QList<StandInLaunch>{{QStringLiteral("firefox"), {pickerLink}}}));
}

// XWayland sees no click in a Wayland window: the picker's cover takes it.
TEST_F(WaylandSessionTest, OverAWaylandWindowAClickAwayCancelsThePicker) {
    config.openFallbackOnCancel = true;
    writeConfig();
    startClient("DISABLED_ShowsAWaylandWindow", QStringLiteral("wayland"));
    ASSERT_TRUE(weston.movePointer(pointer));
    startVorlotap();

    ASSERT_EQ(vorlotap->send({pickerLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return pickerFrame().has_value(); })) << "no picker";
    // Far from the disc wherever it opened: Weston does not tell XWayland where a resting
    // pointer is, so the picker may open where the pointer was last seen over an X11 window.
    // The cover is on screen once the compositor has drawn it, which may come after XWayland
    // maps it: a click before then reaches the Wayland window, so click until the picker cancels.
    const QPoint away(WestonSession::width - 20, WestonSession::height - 20);
    ASSERT_TRUE(waitUntil([&] {
        if (!weston.movePointer(away) || !weston.click())
            return false;
        return waitUntil([&] { return !browsers.launches().isEmpty(); }, patientTimeoutMs / 10);
    }));
    EXPECT_EQ(browsers.waitForLaunches(1),
              (QList<StandInLaunch>{{QStringLiteral("google-chrome"), {pickerLink}}}))
        << "cancelled, the link goes to the fallback";
    EXPECT_TRUE(waitUntil([&] { return !pickerFrame(); })) << "the picker is gone";
}

} // namespace

// A DISPLAY left over from an XWayland that is gone: Vorlotap still starts, on Wayland, and says
// what the picker loses there; rules still route.
TEST_F(WaylandSessionTest, WithADeadXWaylandDisplayItStartsOnWaylandAndRulesStillRoute) {
    vorlotap->setEnvironmentValue(QStringLiteral("DISPLAY"), QStringLiteral(":239"));
    startVorlotap();
    EXPECT_TRUE(vorlotap->logSinceStart().contains(QStringLiteral("XWayland did not answer")))
        << vorlotap->logSinceStart().toStdString();

    const QString link = QStringLiteral("https://rule.example/page");
    ASSERT_EQ(vorlotap->send({link}).exitCode, 0);
    EXPECT_EQ(browsers.waitForLaunches(1),
              (QList<StandInLaunch>{{QStringLiteral("firefox"), {link}}}));
}
