#include "platform/ChildProcessState.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

void resetChildProcessState() {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    // SIGKILL and SIGSTOP cannot be changed, and the C library keeps a few for itself: those
    // calls fail, harmlessly.
    for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber)
        sigaction(signalNumber, &defaultAction, nullptr);
    setsid();
    if (close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC) != 0) {
        // A kernel older than 5.11: one descriptor at a time.
        const long openMax = sysconf(_SC_OPEN_MAX);
        for (int fd = STDERR_FILENO + 1; fd < openMax; ++fd)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
}
