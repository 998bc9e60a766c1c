#pragma once

#include "platform/ProcessLauncher.h"

#include <chrono>

// Spawns programs through GLib in a session of their own, so that they outlive Vorlotap and a
// terminal's Ctrl+C never reaches them. The child is watched only to learn an early failure and
// to be reaped; its exit after the failure window changes nothing.
class GLibProcessLauncher final : public ProcessLauncher {
public:
    explicit GLibProcessLauncher(std::chrono::milliseconds failureWindow = std::chrono::seconds(3));

    void start(const QStringList &command, FailureHandler onFailure) override;

private:
    std::chrono::milliseconds m_failureWindow;
};
