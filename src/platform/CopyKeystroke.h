#pragma once

#include <functional>

// Asks the frontmost application to copy its selection with a synthesized key chord. The real
// one waits until the hotkey's own keys are released and sends a chord that copies in
// desktop applications but interrupts no terminal program (never a bare Ctrl+C).
class CopyKeystroke {
public:
    virtual ~CopyKeystroke() = default;

    // `done` runs later on the main thread: true when the chord was sent, false when its events
    // could not be made.
    virtual void postCopy(std::function<void(bool posted)> done) = 0;
};
