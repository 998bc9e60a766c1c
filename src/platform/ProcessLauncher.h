#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Why a launch failed. A program that keeps running, or ends with status 0, has not failed.
struct LaunchFailure {
    enum class Reason { couldNotStart, exitedNonZero };
    Reason reason = Reason::couldNotStart;
    int exitStatus = 0; // for exitedNonZero
    QString errorText;  // for couldNotStart: why it could not start

    bool operator==(const LaunchFailure &) const = default;
};

// Starts programs detached from Vorlotap: no shell, never waited for, never killed when Vorlotap
// quits. The real one spawns through GLib; tests use a double.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;

    using FailureHandler = std::function<void(const LaunchFailure &)>;
    using StartHandler = std::function<void(qint64 processID)>;

    // Runs command[0] (searched in PATH when it has no "/") with the remaining arguments as they
    // are. `onFailure` runs at most once, always later on the main thread: when the program could
    // not start, or when it exited non-zero within the first 3 s. A later exit changes nothing.
    // `onStarted`, when given, learns the started program's process id, on the main thread.
    virtual void start(const QStringList &command, FailureHandler onFailure,
                       StartHandler onStarted = {}) = 0;
};
