#include "WestonSession.h"

#include "EndsWithTheTest.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <X11/Xlib.h>

namespace {

const QString socketName = QStringLiteral("wayland-test");

} // namespace

bool WestonSession::isInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("Xwayland")).isEmpty();
}

WestonSession::~WestonSession() {
    stop();
}

bool WestonSession::start(QString *error, int timeoutMs) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why + QStringLiteral("\nWeston's log:\n") + log();
        stop();
        return false;
    };
    if (!runtimeDir_.isValid())
        return fail(QStringLiteral("no runtime folder"));
    QFile::setPermissions(runtimeDir_.path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString outerError;
    if (!outer_.start(&outerError, timeoutMs))
        return fail(outerError);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), outer_.display());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
    weston_.setProcessEnvironment(environment);
    weston_.setProgram(QStringLiteral("weston"));
    weston_.setArguments({
        QStringLiteral("--backend=x11-backend.so"),
        QStringLiteral("--xwayland"),
        QStringLiteral("--no-config"),
        QStringLiteral("--use-pixman"),
        QStringLiteral("--idle-time=0"),
        QStringLiteral("--socket=") + socketName,
        QStringLiteral("--width=%1").arg(width),
        QStringLiteral("--height=%1").arg(height),
        QStringLiteral("--log=") + runtimeDir_.filePath(QStringLiteral("weston.log")),
    });
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.setStandardOutputFile(runtimeDir_.filePath(QStringLiteral("weston.out")));
    endWithTheTest(weston_);
    weston_.start();
    if (!weston_.waitForStarted(timeoutMs))
        return fail(QStringLiteral("weston did not start: ") + weston_.errorString());

    // XWayland's display is known once Weston listens for X clients.
    static const QRegularExpression listening(
        QStringLiteral("xserver listening on display (:\\d+)"));
    const bool ready = waitUntil(
        [&] { return weston_.state() != QProcess::Running || listening.match(log()).hasMatch(); },
        timeoutMs);
    const QRegularExpressionMatch match = listening.match(log());
    if (!ready || !match.hasMatch())
        return fail(QStringLiteral("Weston offered no XWayland display"));
    xwaylandDisplay_ = match.captured(1);
    if (!alignPointer(timeoutMs))
        return fail(QStringLiteral("the desktop's pointer does not follow the outer one"));
    return true;
}

// Weston's X11 backend moves the desktop's pointer by how far the outer pointer moved since it
// last saw it, counting from where the outer pointer entered Weston's window. The outer pointer
// starts inside that window, so whether Weston saw it enter is a race of its start-up; when it
// did not, the desktop's pointer sits away from the outer one for the rest of the session, and a
// test's pointer lands somewhere else. Pushing the outer pointer into two opposite corners presses
// the desktop's pointer against an edge of the screen, from where both move as one. A window of
// ours on XWayland, under the pointer, shows when the two agree.
// Where XWayland has the pointer, and whether it is over one of XWayland's windows.
QPoint WestonSession::xwaylandPointer(Display *display, bool *overAWindow) {
    Window root = None, child = None;
    int rootX = -1, rootY = -1, x = 0, y = 0;
    unsigned int buttons = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                  &buttons);
    if (overAWindow)
        *overAWindow = child != None;
    return QPoint(rootX, rootY);
}

// The compositor tells XWayland where the pointer is only once its window is on screen, which may
// come after the X11 client believes it is shown: a move made before then is not seen. So the
// pointer steps aside and back until XWayland has it where the test put it.
bool WestonSession::movePointerOverX11Window(QPoint position) {
    Display *display = XOpenDisplay(xwaylandDisplay_.toLocal8Bit().constData());
    if (!display)
        return false;
    int round = 0;
    const bool arrived = waitUntil([&] {
        const QPoint aside = position + QPoint(1 + round % 4, 1 + round % 4);
        ++round;
        if (!movePointer(aside) || !movePointer(position))
            return false;
        return waitUntil(
            [&] {
                bool overAWindow = false;
                return xwaylandPointer(display, &overAWindow) == position && overAWindow;
            },
            patientTimeoutMs / 10);
    });
    XCloseDisplay(display);
    return arrived;
}

bool WestonSession::alignPointer(int timeoutMs) {
    Display *display = XOpenDisplay(xwaylandDisplay_.toLocal8Bit().constData());
    if (!display)
        return false;
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, width, height, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    XSync(display, False);

    // Each round ends somewhere new, so that every move is a real motion.
    int round = 0;
    const bool aligned = waitUntil(
        [&] {
            const QPoint probe(width / 2 + 10 * (round % 8), height / 2 + 10 * (round % 8));
            ++round;
            if (!movePointer(QPoint(width - 1, height - 1)) || !movePointer(QPoint(0, 0)) ||
                !movePointer(probe))
                return false;
            return waitUntil([&] { return xwaylandPointer(display) == probe; },
                             patientTimeoutMs / 10);
        },
        timeoutMs);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return aligned;
}

void WestonSession::stop() {
    if (weston_.state() != QProcess::NotRunning) {
        weston_.terminate();
        if (!weston_.waitForFinished(5000)) {
            weston_.kill();
            weston_.waitForFinished(2000);
        }
    }
    outer_.stop();
    xwaylandDisplay_.clear();
}

QString WestonSession::waylandDisplay() const {
    return runtimeDir_.filePath(socketName);
}

QString WestonSession::log() const {
    QFile file(runtimeDir_.filePath(QStringLiteral("weston.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WestonSession::movePointer(QPoint position) {
    return xdotool({QStringLiteral("mousemove"), QString::number(position.x()),
                    QString::number(position.y())});
}

bool WestonSession::key(const QString &keys) {
    return xdotool({QStringLiteral("key"), keys});
}

bool WestonSession::click(int button) {
    return xdotool({QStringLiteral("click"), QString::number(button)});
}

bool WestonSession::xdotool(const QStringList &arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), outer_.display());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(patientTimeoutMs) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
