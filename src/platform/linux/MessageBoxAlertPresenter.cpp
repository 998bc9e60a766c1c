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
    QList<QPushButton *> buttons;
    for (const QString &title : alert.buttons)
        buttons.append(box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole
                                                              : QMessageBox::ActionRole));
    // Escape and the window's close button answer as the default button does; without an
    // escape button QMessageBox refuses both, and with them any quit.
    if (!buttons.isEmpty()) {
        box.setDefaultButton(buttons.first());
        box.setEscapeButton(buttons.first());
    }
    box.setAttribute(Qt::WA_ShowWithoutActivating, !alert.activatesApplication);
    return buttons;
}

int answerOf(const QMessageBox &box, const QList<QPushButton *> &buttons) {
    return buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
}

// A box closed by its close button has not recorded its answer yet when it says it finished.
int answerOnceFinished(const QMessageBox &box, const QList<QPushButton *> &buttons) {
    return box.clickedButton() || buttons.isEmpty() ? answerOf(box, buttons) : 0;
}

} // namespace

MessageBoxAlertPresenter::~MessageBoxAlertPresenter() {
    for (const QPointer<QMessageBox> &box : std::as_const(presented_))
        delete box.data();
}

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
            done(answerOnceFinished(*box, buttons));
    });
    presented_.removeAll(nullptr);
    presented_.append(box);
    box->show();
    if (alert.activatesApplication) {
        box->raise();
        box->activateWindow();
    }
}
