#include "platform/linux/EarlyExitWatch.h"

#include "platform/linux/MainThread.h"

#include <sys/wait.h>

namespace {

struct Watch {
    std::function<void(int)> onEarlyFailure;
    gint64 deadline; // monotonic microseconds
};

void childExited(GPid pid, gint status, gpointer data) {
    Watch *watch = static_cast<Watch *>(data);
    g_spawn_close_pid(pid);
    const bool early = g_get_monotonic_time() <= watch->deadline;
    int exitStatus = 0;
    if (WIFEXITED(status))
        exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        exitStatus = 128 + WTERMSIG(status);
    if (early && exitStatus != 0 && watch->onEarlyFailure)
        runOnMainThread(
            [handler = std::move(watch->onEarlyFailure), exitStatus] { handler(exitStatus); });
    delete watch;
}

} // namespace

void watchForEarlyExit(GPid pid, gint64 windowUs, std::function<void(int)> onEarlyFailure) {
    g_child_watch_add(pid, childExited,
                      new Watch{std::move(onEarlyFailure), g_get_monotonic_time() + windowUs});
}
