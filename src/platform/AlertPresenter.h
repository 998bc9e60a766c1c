#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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

    // Returns the index in `alert.buttons` of the answer, or -1 when it ended unanswered (the
    // application quit meanwhile). Escape and the close button answer as the first does.
    virtual int runModal(const Alert &alert) = 0;

    // Shows the alert and returns at once, leaving the application's other windows (a picker
    // that opens meanwhile) to take keys and clicks; `done` later receives what runModal would
    // have returned. Presenters that cannot do that answer as runModal does, before returning.
    virtual void present(const Alert &alert, std::function<void(int answer)> done) {
        const int answer = runModal(alert);
        if (done)
            done(answer);
    }
};
