#include "platform/testing/ManualClock.h"

#include <algorithm>

void ManualClock::runAfter(std::chrono::milliseconds delay, const QObject *context,
                           std::function<void()> task) {
    tasks_.append({now_ + delay, context, context != nullptr, std::move(task)});
}

void ManualClock::advance(std::chrono::milliseconds step) {
    const TimePoint target = now_ + step;
    while (true) {
        const auto next =
            std::min_element(tasks_.begin(), tasks_.end(),
                             [](const Task &a, const Task &b) { return a.due < b.due; });
        if (next == tasks_.end() || next->due > target)
            break;
        const Task task = *next;
        tasks_.erase(next);
        now_ = std::max(now_, task.due);
        if (!task.hadContext || task.context)
            task.run();
    }
    now_ = target;
}
