#include "platform/linux/QtClock.h"

#include <QTimer>

Clock::TimePoint QtClock::now() const {
    return std::chrono::steady_clock::now();
}

void QtClock::runAfter(std::chrono::milliseconds delay, const QObject *context,
                       std::function<void()> task) {
    QTimer::singleShot(delay, context, std::move(task));
}
