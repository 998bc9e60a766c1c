#pragma once

#include "platform/AlertPresenter.h"

// Runs alerts as application-modal QMessageBoxes.
class MessageBoxAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert &alert) override;
};
