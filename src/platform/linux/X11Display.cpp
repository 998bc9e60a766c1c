#include "platform/linux/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

QByteArray qtX11DisplayName() {
    if (auto *x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (Display *display = x11->display())
            return QByteArray(DisplayString(display));
    }
    return {};
}

xcb_connection_t *qtX11Connection() {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::uint32_t internXcbAtom(xcb_connection_t *connection, const QByteArray &name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
            nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

_XDisplay *openX11Display(const QByteArray &displayName) {
    const QByteArray name = displayName.isEmpty() ? qtX11DisplayName() : displayName;
    return XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}
