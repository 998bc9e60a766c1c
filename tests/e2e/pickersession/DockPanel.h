#pragma once

#include <QString>

struct _XDisplay;

// A panel along the bottom of the screen, as a desktop's task bar is: a dock window that reserves
// its height, which a window manager takes out of the work area.
class DockPanel {
public:
    DockPanel(const QString &display, int height);
    ~DockPanel();
    DockPanel(const DockPanel &) = delete;
    DockPanel &operator=(const DockPanel &) = delete;

    // Whether the window manager has taken the panel's height out of the work area.
    bool isReserved();

private:
    _XDisplay *display_ = nullptr;
    int top_ = 0;
};
