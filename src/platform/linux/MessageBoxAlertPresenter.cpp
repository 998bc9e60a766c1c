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
    QList<QPushButton *> buttons;
    for (const QString &title : alert.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                              : QMessageBox::RejectRole));
    if (!buttons.isEmpty()) {
        box.setDefaultButton(buttons.first());
        box.setEscapeButton(buttons.last());
    }
    box.setAttribute(Qt::WA_ShowWithoutActivating, !alert.activatesApplication);
    box.exec();
    return buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
}
