#pragma once

#include "platform/ProcessLauncher.h"

#include <QList>

// Records every command instead of running it. A test decides how each launch ends: by default
// it succeeds; fail() reports a failure for the most recent launch, as the real one would later.
class FakeProcessLauncher final : public ProcessLauncher {
public:
    // Reports the launch at index i as started with process id firstProcessID + i, at once.
    static constexpr qint64 firstProcessID = 2000;

    void start(const QStringList &command, FailureHandler onFailure,
               StartHandler onStarted = {}) override;

    // The commands started so far, oldest first.
    const QList<QStringList> &commands() const { return m_commands; }
    // Reports the failure of the launch at `index` (the last one by default) to its handler.
    void fail(const LaunchFailure &failure, qsizetype index = -1);

private:
    QList<QStringList> m_commands;
    QList<FailureHandler> m_handlers;
};
