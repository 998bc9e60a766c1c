#pragma once

#include "platform/Clock.h"

// The monotonic clock and Qt's single-shot timers on the main thread.
class QtClock : public Clock {
public:
    TimePoint now() const override;
    void runAfter(std::chrono::milliseconds delay, const QObject *context,
                  std::function<void()> task) override;
};
