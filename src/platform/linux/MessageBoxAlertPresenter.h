#pragma once

#include "platform/AlertPresenter.h"

// Runs alerts as QMessageBoxes: application-modal ones, or for present() ones that leave the
// other windows usable.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert &alert) override;
    void present(const Alert &alert, std::function<void(int answer)> done) override;
};
