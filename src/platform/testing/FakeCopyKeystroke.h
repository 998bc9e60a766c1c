#pragma once

#include "platform/CopyKeystroke.h"

#include <QTimer>

// Stands in for the key chord and for the frontmost application's answer to it.
class FakeCopyKeystroke : public CopyKeystroke {
public:
    bool canMakeEvents = true;
    int posted = 0;
    // What the frontmost application does when the chord reaches it (nothing by default).
    std::function<void()> frontmostApplicationCopies;

    void postCopy(std::function<void(bool)> done) override {
        if (canMakeEvents) {
            ++posted;
            if (frontmostApplicationCopies)
                QTimer::singleShot(20, frontmostApplicationCopies);
        }
        QTimer::singleShot(0, [done, made = canMakeEvents] { done(made); });
    }
};
