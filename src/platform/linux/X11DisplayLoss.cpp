#include "platform/linux/X11DisplayLoss.h"

#include "platform/Log.h"
#include "platform/linux/X11Display.h"

#include <QGuiApplication>
#include <QThread>
#include <X11/Xlib.h>
#include <cstdlib>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

namespace {

// Made as the library loads, so it outlives the exit handler below that may call it.
std::function<void()> whatIsLost;

void logLostDisplay(const QByteArray &name) {
    qCCritical(lcLifecycle, "Quitting: the X display %s went away", name.constData());
    // Only the main thread may look at what it holds; it is the one that finds out, as Qt and
    // Vorlotap's own connections are read there.
    const bool onMainThread = qGuiApp && QThread::currentThread() == qGuiApp->thread();
    if (onMainThread && whatIsLost)
        whatIsLost();
}

// Xlib would exit once this returns; nothing can be sent to the display any more.
int onConnectionBroken(Display *display) {
    logLostDisplay(display ? QByteArray(DisplayString(display)) : QByteArray());
    ::_exit(1);
}

// Qt ends the process itself when its own connection breaks.
void onExit() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (connection && xcb_connection_has_error(connection))
        logLostDisplay(qtX11DisplayName());
}

} // namespace

void logWhenTheX11DisplayIsLost() {
    XSetIOErrorHandler(onConnectionBroken);
    std::atexit(onExit);
}

void nameWhatIsLostWithTheX11Display(std::function<void()> nameLost) {
    whatIsLost = std::move(nameLost);
}
