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

// Returns the alert's buttons in its order.
QList<QPushButton *> setUp(QMessageBox &box, const Alert &alert) {
    box.setIcon(iconOf(alert.style));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(alert.messageText);
    box.setInformativeText(alert.informativeText);
    // No button plays "cancel": Escape dismisses the alert without choosing any of them.
    QList<QPushButton *> buttons;
    for (const QString &title : alert.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                              : QMessageBox::ActionRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    box.setAttribute(Qt::WA_ShowWithoutActivating, !alert.activatesApplication);
    return buttons;
}

int answerOf(const QMessageBox &box, const QList<QPushButton *> &buttons) {
    return buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
}

} // namespace

int MessageBoxAlertPresenter::runModal(const Alert &alert) {
    QMessageBox box;
    const QList<QPushButton *> buttons = setUp(box, alert);
    box.exec();
    return answerOf(box, buttons);
}

void MessageBoxAlertPresenter::present(const Alert &alert, std::function<void(int answer)> done) {
    auto *box = new QMessageBox;
    const QList<QPushButton *> buttons = setUp(*box, alert);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, done = std::move(done)] {
        if (done)
            done(answerOf(*box, buttons));
    });
    box->show();
    if (alert.activatesApplication) {
        box->raise();
        box->activateWindow();
    }
}
