#include "platform/linux/X11Display.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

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

_XDisplay *openX11Display(const QByteArray &displayName) {
    const QByteArray name = displayName.isEmpty() ? qtX11DisplayName() : displayName;
    return XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}
