#include "theme/ButtonAccessibility.h"

#include "theme/ModalBlocking.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

const char *const exposedRole = "vorlotapAccessibleRole";

// A button's text as it reads: "&&" stands for "&", and a lone "&" marks the mnemonic.
QString withoutMnemonic(const QString &text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                shown += text[++i];
            continue;
        }
        shown += text[i];
    }
    return shown;
}

class ButtonInterface : public QAccessibleWidget {
public:
    ButtonInterface(QAbstractButton *button, QAccessible::Role role)
        : QAccessibleWidget(button, role) {}

    QString text(QAccessible::Text kind) const override {
        const QString given = QAccessibleWidget::text(kind);
        return kind == QAccessible::Name && given.isEmpty() ? withoutMnemonic(button()->text())
                                                            : given;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isChecked();
        state.pressed = button()->isDown();
        if (const auto *push = qobject_cast<const QPushButton *>(button()))
            state.defaultButton = push->isDefault();
        state.hasPopup = opensMenu();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            if (button()->isCheckable())
                names << toggleAction();
            if (opensMenu())
                names << showMenuAction();
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == toggleAction() || action == pressAction() ||
            (action == showMenuAction() && opensMenu())) {
            if (!takesUserInput(button()))
                return;
            if (opensMenu())
                clickAfterAnswering(button());
            else
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    bool opensMenu() const {
        if (const auto *push = qobject_cast<const QPushButton *>(button()))
            return push->menu();
        const auto *tool = qobject_cast<const QToolButton *>(button());
        return tool && tool->menu();
    }
    // The click opens the menu, which runs until the user closes it: the reader's call returns
    // first, or the reader would hang on it for as long.
    static void clickAfterAnswering(QAbstractButton *button) {
        QMetaObject::invokeMethod(
            button,
            [button = QPointer(button)] {
                if (button && takesUserInput(button))
                    button->click();
            },
            Qt::QueuedConnection);
    }
};

QAccessibleInterface *buttonFactory(const QString &, QObject *object) {
    if (!object)
        return nullptr;
    const QVariant role = object->property(exposedRole);
    if (!role.isValid())
        return nullptr;
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return new ButtonInterface(button, QAccessible::Role(role.toInt()));
    return nullptr;
}

} // namespace

namespace ButtonAccessibility {

void expose(QAbstractButton *button, QAccessible::Role role) {
    // Qt installs a factory once, however often it is asked to.
    QAccessible::installFactory(buttonFactory);
    button->setProperty(exposedRole, int(role));
}

} // namespace ButtonAccessibility
