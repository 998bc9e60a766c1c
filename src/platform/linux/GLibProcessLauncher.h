#pragma once

#include "platform/ProcessLauncher.h"
#include "platform/linux/LaunchThread.h"

#include <chrono>
#include <memory>

class X11UserTime;

// Spawns programs in a session of their own, so that they outlive Vorlotap and a
// terminal's Ctrl+C never reaches them. The child is watched only to learn an early failure and
// to be reaped; its exit after the failure window changes nothing. With `userTime`, each program
// is started with a startup notification id, so that it may come to the front.
//
// The spawns run on `launchThread` (shared with the other launchers, so that launches keep their
// order), or on a thread of this launcher's own; start() returns at once.
class GLibProcessLauncher final : public ProcessLauncher {
public:
    explicit GLibProcessLauncher(X11UserTime *userTime = nullptr,
                                 std::chrono::milliseconds failureWindow = std::chrono::seconds(3),
                                 LaunchThread *launchThread = nullptr);
    ~GLibProcessLauncher() override;

    void start(const QStringList &command, FailureHandler onFailure,
               StartHandler onStarted = {}) override;

private:
    X11UserTime *m_userTime;
    std::chrono::milliseconds m_failureWindow;
    std::unique_ptr<LaunchThread> m_ownThread;
    LaunchThread &m_launchThread;
};
