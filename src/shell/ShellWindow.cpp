#include "shell/ShellWindow.h"

#include "platform/linux/X11WindowSummons.h"

#include <QCloseEvent>

void ShellWindow::bringForward() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    // Qt's activation only raises a window on its own workspace, and carries the time of the
    // user's last input to Vorlotap, which a window manager that prevents focus stealing refuses.
    summonX11Window(winId());
}

void ShellWindow::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    if (event->isAccepted() && onClose_)
        onClose_();
}
