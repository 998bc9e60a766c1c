#pragma once

#include "platform/Clock.h"

#include <QList>
#include <QPointer>

// A clock that moves only when a test advances it; the tasks that fall due run then, in order.
// It starts at the real monotonic time, so its instants compare with those of code that reads
// the real clock.
class ManualClock : public Clock {
public:
    TimePoint now() const override { return now_; }
    void runAfter(std::chrono::milliseconds delay, const QObject *context,
                  std::function<void()> task) override;

    // Moves time forward, running every task due by the new time (also tasks that those tasks
    // schedule within it).
    void advance(std::chrono::milliseconds step);
    // Runs what is due now, such as the tasks meant for the next turn of the event loop.
    void runDueTasks() { advance(std::chrono::milliseconds(0)); }
    int pendingTaskCount() const { return static_cast<int>(tasks_.size()); }

private:
    struct Task {
        TimePoint due;
        QPointer<const QObject> context;
        bool hadContext = false;
        std::function<void()> run;
    };

    TimePoint now_ = std::chrono::steady_clock::now();
    QList<Task> tasks_;
};
