#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the event loop, so quitting from a terminal
// or a session manager runs the same orderly shutdown as the menu's Quit. One per process; once
// it is gone, these signals are ignored for the rest of the shutdown.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void terminationRequested(int signalNumber);

private:
    void readPendingSignal();

    QSocketNotifier *notifier_ = nullptr;
};
