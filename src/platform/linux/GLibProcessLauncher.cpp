#include "platform/linux/GLibProcessLauncher.h"

#include "platform/linux/MainThread.h"
#include "platform/linux/X11UserTime.h"

#include <QFile>
#include <gio/gio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Watch {
    ProcessLauncher::FailureHandler onFailure;
    gint64 deadline; // monotonic microseconds
};

void startOwnSession(gpointer) {
    setsid();
}

void childExited(GPid pid, gint status, gpointer data) {
    Watch *watch = static_cast<Watch *>(data);
    g_spawn_close_pid(pid);
    const bool early = g_get_monotonic_time() <= watch->deadline;
    int exitStatus = 0;
    if (WIFEXITED(status))
        exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitStatus = 128 + WTERMSIG(status);
    if (early && exitStatus != 0 && watch->onFailure) {
        LaunchFailure failure{LaunchFailure::Reason::exitedNonZero, exitStatus, {}};
        runOnMainThread([handler = std::move(watch->onFailure), failure] { handler(failure); });
    }
    delete watch;
}

} // namespace

GLibProcessLauncher::GLibProcessLauncher(X11UserTime *userTime,
                                         std::chrono::milliseconds failureWindow)
    : m_userTime(userTime), m_failureWindow(failureWindow) {}

void GLibProcessLauncher::start(const QStringList &command, FailureHandler onFailure) {
    std::vector<QByteArray> encoded;
    for (const QString &argument : command)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const QByteArray startupId = m_userTime ? m_userTime->startupId() : QByteArray();
    gchar **environment =
        startupId.isEmpty()
            ? nullptr
            : g_environ_setenv(g_get_environ(), "DESKTOP_STARTUP_ID", startupId.constData(), TRUE);
    GPid pid = 0;
    GError *error = nullptr;
    const auto flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    const bool started =
        !command.isEmpty() && g_spawn_async(nullptr, argv.data(), environment, flags,
                                            startOwnSession, nullptr, &pid, &error);
    g_strfreev(environment);
    if (!started) {
        const QString reason = error ? QString::fromUtf8(error->message)
                                     : QStringLiteral("There is no program to run.");
        g_clear_error(&error);
        if (onFailure) {
            LaunchFailure failure{LaunchFailure::Reason::couldNotStart, 0, reason};
            runOnMainThread([handler = std::move(onFailure), failure] { handler(failure); });
        }
        return;
    }
    const gint64 window = std::chrono::microseconds(m_failureWindow).count();
    g_child_watch_add(pid, childExited,
                      new Watch{std::move(onFailure), g_get_monotonic_time() + window});
}
