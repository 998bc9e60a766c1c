#pragma once

#include <QObject>
#include <chrono>
#include <functional>

// Time for logic that waits: the current instant and tasks run later on the main thread. The
// real one uses a monotonic clock and Qt timers; tests step a manual clock instead of sleeping.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock() = default;

    virtual TimePoint now() const = 0;
    // Runs `task` on the main thread once `delay` has passed (a zero delay means the next turn
    // of the event loop). The task is dropped when `context` is destroyed before it runs.
    virtual void runAfter(std::chrono::milliseconds delay, const QObject *context,
                          std::function<void()> task) = 0;
};
