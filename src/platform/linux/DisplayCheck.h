#pragma once

#include <QString>

// Qt ends the process (SIGABRT) when it cannot reach a display. Asked before the application
// object is made: why there is surely no display to show windows on, or empty when there may be
// one (an X server answers, a Wayland display is named, or Qt is told to use another platform).
QString missingDisplay();
