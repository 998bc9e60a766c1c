#pragma once

#include <QByteArray>
#include <cstdint>

struct _XDisplay;
struct xcb_connection_t;

// The name of the X display Qt itself is connected to; empty unless Qt runs on X11.
QByteArray qtX11DisplayName();

// Qt's own connection to the X server; null unless Qt runs on X11.
xcb_connection_t *qtX11Connection();

// The atom `name` interned on `connection`; 0 (XCB_NONE) when the server gives none.
std::uint32_t internXcbAtom(xcb_connection_t *connection, const QByteArray &name);

// Opens a connection of our own to `displayName`; when that is empty, to the display Qt talks
// to, so both connections see the same server, else to $DISPLAY. Null when no server answers.
// The caller closes it with XCloseDisplay.
_XDisplay *openX11Display(const QByteArray &displayName);
