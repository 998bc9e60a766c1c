#include "theme/ModalBlocking.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace {

// Whether `window` is `ancestor` or was opened from it, through any number of windows.
bool descendsFrom(const QWidget *window, const QWidget *ancestor) {
    for (const QWidget *at = window; at; at = at->parentWidget()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

bool blocks(const QWidget *modal, const QWidget *window) {
    if (modal == window || !modal->isVisible() || descendsFrom(window, modal))
        return false;
    switch (modal->windowModality()) {
    case Qt::ApplicationModal:
        return true;
    case Qt::WindowModal:
        return modal->parentWidget() && descendsFrom(modal->parentWidget(), window);
    case Qt::NonModal:
        return false;
    }
    return false;
}

} // namespace

bool isBlockedByModalWindow(const QWidget *widget) {
    const QWidget *window = widget->window();
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [window](const QWidget *modal) { return blocks(modal, window); });
}

bool takesUserInput(const QWidget *widget) {
    return widget->isEnabled() && widget->isVisible() && !isBlockedByModalWindow(widget);
}
