#include "platform/linux/MessageBoxAlertPresenter.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconOf(Alert::Style style) {
    switch (style) {
    case Alert::Style::informational:
        return QMessageBox::Information;
    case Alert::Style::warning:
        return QMessageBox::Warning;
    case Alert::Style::critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::Warning;
}

} // namespace

int MessageBoxAlertPresenter::runModal(const Alert &alert) {
    QMessageBox box(iconOf(alert.style), QApplication::applicationDisplayName(), alert.messageText);
    box.setInformativeText(alert.informativeText);
    // No button plays "cancel": Escape dismisses the alert without choosing any of them.
    QList<QPushButton *> buttons;
    for (const QString &title : alert.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                              : QMessageBox::ActionRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.setAttribute(Qt::WA_ShowWithoutActivating, !alert.activatesApplication);
    box.exec();
    return buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
}
