#pragma once

#include <QString>

// What a window manager's close key does: a WM_DELETE_WINDOW client message, sent with the X
// client library to a window on `display`. False when the display cannot be opened.
bool sendWindowCloseRequest(const QString &display, unsigned long window);
