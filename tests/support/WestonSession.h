#pragma once

#include "WaitUntil.h"
#include "XvfbServer.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct _XDisplay;

// A Wayland desktop for end-to-end tests: Weston with XWayland beside it, as on GNOME or KDE
// Plasma. Weston runs nested in a private Xvfb so that its seat has a pointer and a keyboard,
// which the test drives with xdotool on that outer server as a person would (Weston's headless
// backend has no seat, and XWayland under it cannot take key presses). Its output covers the
// outer screen from (0, 0), so outer and desktop coordinates are the same.
class WestonSession {
public:
    static constexpr int width = 1280;
    static constexpr int height = 800;

    WestonSession() = default;
    ~WestonSession();
    WestonSession(const WestonSession &) = delete;
    WestonSession &operator=(const WestonSession &) = delete;

    // Whether Weston and XWayland are installed (scripts/install-deps.sh installs them).
    static bool isInstalled();

    // Starts Xvfb and Weston, waits until XWayland accepts connections and the desktop's pointer
    // follows the outer one; `error` says why not.
    bool start(QString *error = nullptr, int timeoutMs = patientTimeoutMs);
    void stop();

    // WAYLAND_DISPLAY for clients: the socket's absolute path.
    QString waylandDisplay() const;
    // DISPLAY of XWayland, e.g. ":3".
    QString xwaylandDisplay() const { return xwaylandDisplay_; }
    // What Weston has logged so far.
    QString log() const;

    // Moves the desktop's pointer, presses a key or clicks, through the seat (xdotool syntax).
    bool movePointer(QPoint position);
    // Moves the pointer over an X11 window and waits until XWayland reports it there.
    bool movePointerOverX11Window(QPoint position);
    bool key(const QString &keys);
    bool click(int button = 1);

private:
    bool alignPointer(int timeoutMs);
    static QPoint xwaylandPointer(_XDisplay *display, bool *overAWindow = nullptr);
    bool xdotool(const QStringList &arguments);

    XvfbServer outer_;
    QTemporaryDir runtimeDir_;
    QProcess weston_;
    QString xwaylandDisplay_;
};
