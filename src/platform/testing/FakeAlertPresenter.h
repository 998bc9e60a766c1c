#pragma once

#include "platform/AlertPresenter.h"

#include <QList>

// Records each alert and answers with the button the test chose (the default button at first).
class FakeAlertPresenter final : public AlertPresenter {
public:
    int runModal(const Alert &alert) override {
        shown.append(alert);
        return answer;
    }

    int answer = 0;
    QList<Alert> shown;
};
