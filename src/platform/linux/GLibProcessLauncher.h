#pragma once

#include "platform/ProcessLauncher.h"

#include <chrono>

class X11UserTime;

// Spawns programs through GLib in a session of their own, so that they outlive Vorlotap and a
// terminal's Ctrl+C never reaches them. The child is watched only to learn an early failure and
// to be reaped; its exit after the failure window changes nothing. With `userTime`, each program
// is started with a startup notification id, so that it may come to the front.
class GLibProcessLauncher final : public ProcessLauncher {
public:
    explicit GLibProcessLauncher(X11UserTime *userTime = nullptr,
                                 std::chrono::milliseconds failureWindow = std::chrono::seconds(3));

    void start(const QStringList &command, FailureHandler onFailure) override;

private:
    X11UserTime *m_userTime;
    std::chrono::milliseconds m_failureWindow;
};
