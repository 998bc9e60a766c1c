#pragma once

#include <QString>
#include <QStringList>
#include <csignal>
#include <optional>

// The process state a program was started in, as a state recorder (below) saw it.
struct StartedState {
    QString blockedSignals; // SigBlk of /proc/PID/status, in hexadecimal
    QString ignoredSignals; // SigIgn
    qint64 pid = 0;
    qint64 processGroup = 0;
    qint64 session = 0;
    // Open descriptors above standard error, each as "N -> what it leads to"; the recorder's own
    // script, which the shell holds open while it runs it, is not one of them.
    QStringList otherDescriptors;

    // Nothing blocked or ignored, a session and process group of its own, no other descriptor.
    // glibc's posix_spawn leaves its own two signals (32 and 33) ignored in the child; every
    // program built on glibc takes them back as it starts, so they do not count.
    bool isClean() const {
        constexpr quint64 glibcOwnSignals = (quint64(1) << 31) | (quint64(1) << 32);
        return !blockedSignals.isEmpty() && blockedSignals.toULongLong(nullptr, 16) == 0 &&
               !ignoredSignals.isEmpty() &&
               (ignoredSignals.toULongLong(nullptr, 16) & ~glibcOwnSignals) == 0 &&
               processGroup == pid && session == pid && otherDescriptors.isEmpty();
    }
    QString describe() const;
};

// Writes at `scriptPath` a /bin/sh program that records the state it was started in at
// `recordPath` (all at once, when it is complete), then exits 0.
void writeStateRecorder(const QString &scriptPath, const QString &recordPath);
// The state recorded at `recordPath`; none until it is complete.
std::optional<StartedState> readStartedState(const QString &recordPath, const QString &scriptPath);

// For the life of this object, the state a careless parent could hand down to everything the
// calling thread (and threads it starts) spawns: SIGUSR2 and SIGALRM blocked, SIGXFSZ ignored, and
// a descriptor open without close-on-exec.
class UncleanProcessState {
public:
    UncleanProcessState();
    ~UncleanProcessState();
    UncleanProcessState(const UncleanProcessState &) = delete;
    UncleanProcessState &operator=(const UncleanProcessState &) = delete;

private:
    sigset_t m_previousMask;
    struct sigaction m_previousXfsz = {};
    int m_openDescriptor = -1;
};
