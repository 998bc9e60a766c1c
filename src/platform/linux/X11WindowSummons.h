#pragma once

#include <QtGlobal>

// Answers a re-launch on X11 the way desktop applications do: the top-level `window` comes to
// the current workspace (_NET_WM_DESKTOP) and is activated (_NET_ACTIVE_WINDOW), both asked of
// the window manager through client messages to the root window. The activation carries the X
// server's time of the request, so a window manager that prevents focus stealing sees it as
// the user's own, newer than the focus it takes away. Does nothing unless Qt runs on X11.
void summonX11Window(quintptr window);
