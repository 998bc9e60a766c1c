#pragma once

#include <QString>
#include <QStringList>

// A modal alert: a message, an explanation and buttons, the first being the default one.
struct Alert {
    enum class Style { informational, warning, critical };
    Style style = Style::warning;
    QString messageText;
    QString informativeText;
    QStringList buttons;
    bool activatesApplication = false;

    bool operator==(const Alert &) const = default;
};

// Runs alerts on the main thread. The real one uses QMessageBox; tests answer from a script.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;

    // Returns the index in `alert.buttons` of the answer, or -1 when the alert was dismissed.
    virtual int runModal(const Alert &alert) = 0;
};
