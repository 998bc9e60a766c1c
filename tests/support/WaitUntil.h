#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

// How long a wait for another process may last before it counts as failed. A CI machine may run
// dozens of tests at once, so this is generous; a wait that succeeds returns at once.
constexpr int patientTimeoutMs = 30000;

// Waits for something another process does (a file written, a log line) while the test's own
// event loop keeps running. The deadline only bounds a failing wait; it is never the thing tested.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = patientTimeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return true;
}
