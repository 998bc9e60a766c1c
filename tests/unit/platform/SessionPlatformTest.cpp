#include "platform/linux/SessionPlatform.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using Session = SessionPlatform::Session;

struct Case {
    const char *what;
    QHash<QByteArray, QByteArray> environment;
    Session session;
    QByteArray qtPlatform;
};

SessionPlatform chooseFor(const QHash<QByteArray, QByteArray> &environment) {
    return SessionPlatform::choose(
        [&](const char *name) { return environment.value(QByteArray(name)); });
}

TEST(SessionPlatformTest, RunsOnXWaylandOnAWaylandSessionUnlessTheUserChoseOtherwise) {
    const Case cases[] = {
        {"X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, Session::x11, {}},
        {"Wayland with XWayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         Session::waylandWithXWayland,
         "xcb;wayland"},
        {"Wayland told only by the session type",
         {{"XDG_SESSION_TYPE", "Wayland"}, {"DISPLAY", ":1"}},
         Session::waylandWithXWayland,
         "xcb;wayland"},
        {"the user's QT_QPA_PLATFORM stands",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         Session::waylandWithXWayland,
         {}},
        {"Wayland without XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}}, Session::waylandOnly, {}},
        {"no session at all", {}, Session::none, {}},
    };
    for (const Case &c : cases) {
        const SessionPlatform choice = chooseFor(c.environment);
        EXPECT_EQ(choice.session, c.session) << c.what;
        EXPECT_EQ(choice.qtPlatform, c.qtPlatform) << c.what;
    }
}

TEST(SessionPlatformTest, TheLogWarnsWhereThePickerOrHotkeyLoseSomething) {
    struct Line {
        const char *what;
        QHash<QByteArray, QByteArray> environment;
        QString platformName;
        bool degraded;
        QString mentions;
    };
    const Line lines[] = {
        {"XWayland chosen",
         {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
         "xcb",
         false,
         "XWayland"},
        {"Wayland platform forced by the user",
         {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         "wayland",
         true,
         "QT_QPA_PLATFORM"},
        {"XWayland gone, Qt fell back to Wayland",
         {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}},
         "wayland",
         true,
         "XWayland did not answer"},
        {"no XWayland", {{"WAYLAND_DISPLAY", "w"}}, "wayland", true, "without XWayland"},
        {"X11", {{"DISPLAY", ":0"}}, "xcb", false, "X11 session"},
    };
    for (const Line &line : lines) {
        bool degraded = !line.degraded;
        const QString text = chooseFor(line.environment).description(line.platformName, &degraded);
        EXPECT_EQ(degraded, line.degraded) << line.what;
        EXPECT_TRUE(text.contains(line.mentions)) << line.what << ": " << text.toStdString();
    }
}

} // namespace
