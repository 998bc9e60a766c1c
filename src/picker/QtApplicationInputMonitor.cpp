#include "picker/QtApplicationInputMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

QtApplicationInputMonitor::QtApplicationInputMonitor(
    std::function<bool(const QWindow *)> isPickerWindow, QObject *parent)
    : QObject(parent), isPickerWindow_(std::move(isPickerWindow)) {}

QtApplicationInputMonitor::~QtApplicationInputMonitor() {
    stop();
}

void QtApplicationInputMonitor::start(Handlers handlers) {
    handlers_ = std::move(handlers);
    if (!active_)
        QCoreApplication::instance()->installEventFilter(this);
    active_ = true;
}

void QtApplicationInputMonitor::stop() {
    if (active_)
        QCoreApplication::instance()->removeEventFilter(this);
    active_ = false;
    handlers_ = {};
}

bool QtApplicationInputMonitor::eventFilter(QObject *watched, QEvent *event) {
    if (!active_)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepted here, no shortcut of any window fires; the key press itself follows.
        event->accept();
        return true;
    case QEvent::KeyPress: {
        // A handler may end the session and stop this monitor: call a copy.
        const auto onKeyPress = handlers_.onKeyPress;
        if (onKeyPress)
            onKeyPress(VirtualKeyEvent::fromQKeyEvent(*static_cast<QKeyEvent *>(event)));
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress: {
        // Seen once per press, at the window, before the window hands it to its widgets.
        const auto *window = qobject_cast<QWindow *>(watched);
        if (!window || (isPickerWindow_ && isPickerWindow_(window)))
            return false;
        const auto onPress = handlers_.onPressInOtherWindow;
        if (onPress)
            onPress();
        return false;
    }
    default:
        return false;
    }
}
