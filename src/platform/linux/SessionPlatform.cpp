#include "platform/linux/SessionPlatform.h"

#include <QtGlobal>

namespace {

QByteArray environmentVariable(const char *name) {
    return qgetenv(name);
}

} // namespace

bool SessionPlatform::isWaylandSession(const std::function<QByteArray(const char *)> &variable) {
    return !variable("WAYLAND_DISPLAY").isEmpty() ||
           variable("XDG_SESSION_TYPE").toLower() == "wayland";
}

bool SessionPlatform::isWaylandSession() {
    return isWaylandSession(&environmentVariable);
}

SessionPlatform SessionPlatform::choose(const std::function<QByteArray(const char *)> &variable) {
    SessionPlatform choice;
    const bool hasX = !variable("DISPLAY").isEmpty();
    if (isWaylandSession(variable))
        choice.session = hasX ? Session::waylandWithXWayland : Session::waylandOnly;
    else if (hasX)
        choice.session = Session::x11;
    choice.chosenByUser = !variable("QT_QPA_PLATFORM").isEmpty();
    // Wayland stays as Qt's second choice: a DISPLAY left over from an XWayland that is gone
    // must not keep Vorlotap from starting.
    if (choice.session == Session::waylandWithXWayland && !choice.chosenByUser)
        choice.qtPlatform = "xcb;wayland";
    return choice;
}

SessionPlatform SessionPlatform::fromEnvironment() {
    return choose(&environmentVariable);
}

QString SessionPlatform::description(const QString &platformName, bool *degraded) const {
    const bool onX = platformName == QLatin1String("xcb");
    const QString how = chosenByUser ? QStringLiteral(" as QT_QPA_PLATFORM asks") : QString();
    QString text;
    bool lacking = false;
    switch (session) {
    case Session::x11:
        text = QStringLiteral("X11 session: Qt runs on %1%2").arg(platformName, how);
        lacking = !onX;
        break;
    case Session::waylandWithXWayland:
        if (onX) {
            text =
                QStringLiteral("Wayland session: Qt runs on XWayland (xcb)%1, so the picker opens "
                               "at the pointer, takes the keyboard and sees clicks elsewhere")
                    .arg(how);
        } else {
            const QString remedy = chosenByUser
                                       ? QStringLiteral("unset QT_QPA_PLATFORM to run on XWayland")
                                       : QStringLiteral("XWayland did not answer on DISPLAY");
            text = QStringLiteral("Wayland session: Qt runs on %1%2; the picker cannot open at the "
                                  "pointer, take the keyboard or see clicks in other windows (%3)")
                       .arg(platformName, how, remedy);
            lacking = true;
        }
        break;
    case Session::waylandOnly:
        text = QStringLiteral("Wayland session without XWayland: Qt runs on %1%2; the picker opens "
                              "where the compositor places it, cannot take the keyboard or see "
                              "clicks in other windows, and the plain-text hotkey needs the "
                              "desktop portal's global shortcuts")
                   .arg(platformName, how);
        lacking = true;
        break;
    case Session::none:
        text = QStringLiteral("No desktop session found: Qt runs on %1%2").arg(platformName, how);
        lacking = !onX;
        break;
    }
    if (degraded)
        *degraded = lacking;
    return text;
}
