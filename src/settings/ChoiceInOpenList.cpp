#include "settings/ChoiceInOpenList.h"

#include <QComboBox>
#include <QKeyEvent>
#include <algorithm>

namespace {

bool stepsThroughClosedMenu(const QKeyEvent &key) {
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        // A typed letter would jump to the first entry that starts with it.
        const QString text = key.text();
        return !text.isEmpty() && key.key() != Qt::Key_Space &&
               std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); }) &&
               !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }
}

} // namespace

void ChoiceInOpenList::guard(QComboBox *menu) {
    menu->setFocusPolicy(Qt::StrongFocus);
    menu->installEventFilter(new ChoiceInOpenList(menu));
}

ChoiceInOpenList::ChoiceInOpenList(QComboBox *menu) : QObject(menu), menu_(menu) {}

bool ChoiceInOpenList::eventFilter(QObject *watched, QEvent *event) {
    if (watched != menu_)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::Wheel) {
        event->ignore(); // passed on to the scroll area around the menu
        return true;
    }
    if (event->type() == QEvent::KeyPress &&
        stepsThroughClosedMenu(*static_cast<QKeyEvent *>(event))) {
        menu_->showPopup();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
