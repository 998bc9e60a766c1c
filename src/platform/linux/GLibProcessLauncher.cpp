#include "platform/linux/GLibProcessLauncher.h"

#include "platform/linux/DetachedSpawn.h"
#include "platform/linux/EarlyExitWatch.h"
#include "platform/linux/MainThread.h"
#include "platform/linux/X11UserTime.h"

#include <QFile>
#include <gio/gio.h>
#include <vector>

namespace {

void reportCouldNotStart(ProcessLauncher::FailureHandler onFailure, const QString &reason) {
    if (!onFailure)
        return;
    LaunchFailure failure{LaunchFailure::Reason::couldNotStart, 0, reason};
    runOnMainThread([handler = std::move(onFailure), failure] { handler(failure); });
}

// On the launch thread.
void spawn(const std::vector<QByteArray> &arguments, const QByteArray &startupId,
           gint64 failureWindowUs, ProcessLauncher::FailureHandler onFailure,
           ProcessLauncher::StartHandler onStarted) {
    std::vector<QByteArray> environment;
    if (!startupId.isEmpty())
        environment.push_back("DESKTOP_STARTUP_ID=" + startupId);
    const SpawnedProcess process = spawnDetached(arguments, environment);
    if (process.pid < 0) {
        reportCouldNotStart(std::move(onFailure), process.error);
        return;
    }
    if (onStarted)
        runOnMainThread([handler = std::move(onStarted), pid = process.pid] { handler(pid); });
    watchForEarlyExit(process.pid, failureWindowUs,
                      [onFailure = std::move(onFailure)](int exitStatus) {
                          if (onFailure)
                              onFailure({LaunchFailure::Reason::exitedNonZero, exitStatus, {}});
                      });
}

} // namespace

GLibProcessLauncher::GLibProcessLauncher(X11UserTime *userTime,
                                         std::chrono::milliseconds failureWindow,
                                         LaunchThread *launchThread)
    : m_userTime(userTime), m_failureWindow(failureWindow),
      m_ownThread(launchThread ? nullptr : std::make_unique<LaunchThread>()),
      m_launchThread(launchThread ? *launchThread : *m_ownThread) {}

GLibProcessLauncher::~GLibProcessLauncher() = default;

void GLibProcessLauncher::start(const QStringList &command, FailureHandler onFailure,
                                StartHandler onStarted) {
    if (command.isEmpty()) {
        reportCouldNotStart(std::move(onFailure), QStringLiteral("There is no program to run."));
        return;
    }
    // The startup id is taken now, in the order of the launches; only the spawn waits its turn.
    const QByteArray startupId = m_userTime ? m_userTime->startupId() : QByteArray();
    std::vector<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.push_back(QFile::encodeName(argument));
    const gint64 window = std::chrono::microseconds(m_failureWindow).count();
    m_launchThread.post([arguments = std::move(arguments), startupId, window,
                         onFailure = std::move(onFailure),
                         onStarted = std::move(onStarted)]() mutable {
        spawn(arguments, startupId, window, std::move(onFailure), std::move(onStarted));
    });
}
