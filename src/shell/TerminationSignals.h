#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Turns SIGTERM, SIGINT, SIGHUP and SIGQUIT into a signal on the event loop, so quitting from a
// terminal or a session manager runs the same orderly shutdown as the menu's Quit; SIGUSR1,
// SIGUSR2 and SIGALRM, which Vorlotap does not use, are logged and otherwise ignored. A signal
// that was ignored when Vorlotap started (`nohup`, a script's background job) stays ignored, as
// whoever started it asked. One per process; once it is gone, these signals are ignored for the
// rest of the shutdown.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Before the application exists: from now on these signals are caught, and one that came
    // earlier (held since the first instruction) is answered once the event loop runs.
    static void catchFromNowOn();
    // "SIGTERM", or "signal 64" for one without a name.
    static QString name(int signalNumber);

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignal();

    QSocketNotifier *notifier_ = nullptr;
};
