#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The kind of desktop session Vorlotap starts in, and the Qt platform it asks for there, chosen
// before Qt starts. On a Wayland session with XWayland beside it, Qt runs on XWayland (xcb):
// there the picker can open at the pointer above every window, take the keyboard and see clicks
// elsewhere, none of which Wayland lets an ordinary window do. The choice is passed to Qt as an
// argument, never through the environment, so the browsers Vorlotap starts keep their own.
struct SessionPlatform {
    enum class Session { x11, waylandWithXWayland, waylandOnly, none };

    Session session = Session::none;
    // The platform Vorlotap asks Qt for; empty: Qt's own choice.
    QByteArray qtPlatform;
    // QT_QPA_PLATFORM is set: the user's choice stands.
    bool chosenByUser = false;

    // `variable` reads one environment variable (empty when unset).
    static SessionPlatform choose(const std::function<QByteArray(const char *)> &variable);
    static SessionPlatform fromEnvironment();
    static bool isWaylandSession(const std::function<QByteArray(const char *)> &variable);
    // Reads this process's environment.
    static bool isWaylandSession();

    // The log's line about the choice, once Qt runs on `platformName`; `degraded` tells whether
    // the picker or the hotkey lose something there.
    QString description(const QString &platformName, bool *degraded = nullptr) const;

    bool operator==(const SessionPlatform &) const = default;
};
