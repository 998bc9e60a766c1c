#include "settings/WheelNeedsFocus.h"

#include <QEvent>
#include <QWidget>

void WheelNeedsFocus::guard(QWidget *control) {
    control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelNeedsFocus(control));
}

WheelNeedsFocus::WheelNeedsFocus(QWidget *control) : QObject(control) {}

bool WheelNeedsFocus::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Wheel && !static_cast<QWidget *>(watched)->hasFocus()) {
        event->ignore(); // passed on to the scroll area around the control
        return true;
    }
    return QObject::eventFilter(watched, event);
}
