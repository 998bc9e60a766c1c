#include "settings/SwitchAccessibility.h"

#include <QAbstractButton>
#include <QAccessibleWidget>

namespace {

const char *const isSwitch = "vorlotapSwitch";

class SwitchInterface : public QAccessibleWidget {
public:
    explicit SwitchInterface(QAbstractButton *toggle)
        : QAccessibleWidget(toggle, QAccessible::CheckBox) {}

    QString text(QAccessible::Text kind) const override {
        const QString given = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && given.isEmpty() ? toggle()->text() : given;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (widget()->isEnabled())
                toggle()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *toggle() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *switchFactory(const QString &, QObject *object) {
    if (object && object->property(isSwitch).toBool())
        if (auto *toggle = qobject_cast<QAbstractButton *>(object))
            return new SwitchInterface(toggle);
    return nullptr;
}

} // namespace

namespace SwitchAccessibility {

void expose(QAbstractButton *toggle) {
    static const bool installed = [] {
        QAccessible::installFactory(switchFactory);
        return true;
    }();
    Q_UNUSED(installed);
    toggle->setProperty(isSwitch, true);
}

} // namespace SwitchAccessibility
