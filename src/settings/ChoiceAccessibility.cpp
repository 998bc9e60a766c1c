#include "settings/ChoiceAccessibility.h"

#include "theme/ModalBlocking.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>

namespace {

const char *const exposedKey = "vorlotapChoice";

class Choice : public QAccessibleWidget {
public:
    explicit Choice(QComboBox *choice) : QAccessibleWidget(choice, QAccessible::ComboBox) {}

    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(choice()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override {
        return child && child->object() == choice()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override {
        return choice()->view()->hasFocus() ? child(0) : nullptr;
    }

    // Readers on this desktop take the name from the label beside the drop-down, and read the
    // chosen entry as the drop-down's own.
    QString text(QAccessible::Text kind) const override {
        const QString chosen = kind == QAccessible::Name || kind == QAccessible::Value
                                   ? choice()->currentText()
                                   : QString();
        return chosen.isEmpty() ? QAccessibleWidget::text(kind) : chosen;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = choice()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString &action) override {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (!takesUserInput(choice()))
            return;
        if (choice()->view()->isVisible())
            choice()->hidePopup();
        else
            choice()->showPopup();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *choice() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *choiceFactory(const QString &, QObject *object) {
    if (auto *choice = qobject_cast<QComboBox *>(object))
        if (choice->property(exposedKey).toBool() && !choice->isEditable())
            return new Choice(choice);
    return nullptr;
}

} // namespace

namespace ChoiceAccessibility {

void expose(QComboBox *choice) {
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(choiceFactory);
    choice->setProperty(exposedKey, true);
}

} // namespace ChoiceAccessibility
