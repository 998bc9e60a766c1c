#pragma once

#include "platform/AlertPresenter.h"

#include <QList>
#include <QPointer>

class QMessageBox;

// Runs alerts as QMessageBoxes: application-modal ones, or for present() ones that leave the
// other windows usable. Presented alerts still open when the presenter goes (at quit) go with it,
// unanswered.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    MessageBoxAlertPresenter() = default;
    MessageBoxAlertPresenter(const MessageBoxAlertPresenter &) = delete;
    MessageBoxAlertPresenter &operator=(const MessageBoxAlertPresenter &) = delete;
    ~MessageBoxAlertPresenter() override;

    int runModal(const Alert &alert) override;
    void present(const Alert &alert, std::function<void(int answer)> done) override;

private:
    QList<QPointer<QMessageBox>> presented_;
};
