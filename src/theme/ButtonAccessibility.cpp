#include "theme/ButtonAccessibility.h"

#include "theme/ModalBlocking.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QPushButton>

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
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled()) {
            if (button()->isCheckable())
                names << toggleAction();
            names << pressAction();
        }
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override {
        if (action == toggleAction() || action == pressAction()) {
            if (takesClicks())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    bool takesClicks() const {
        return button()->isEnabled() && button()->isVisible() && !isBlockedByModalWindow(button());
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
    static const bool installed = [] {
        QAccessible::installFactory(buttonFactory);
        return true;
    }();
    Q_UNUSED(installed);
    button->setProperty(exposedRole, int(role));
}

} // namespace ButtonAccessibility
