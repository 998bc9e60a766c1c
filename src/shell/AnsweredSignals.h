#pragma once

#include <csignal>
#include <pthread.h>

// The signals whose default action would end Vorlotap and which it answers itself: the quit
// signals end it in order (waiting links go where the fallback sends them), the others it does
// not use, so it only logs them. Both the `vorlotap` executable and the application library hold
// this list.
namespace AnsweredSignals {

inline constexpr int quitting[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
inline constexpr int unused[] = {SIGUSR1, SIGUSR2, SIGALRM};

inline sigset_t all() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : quitting)
        sigaddset(&set, signalNumber);
    for (int signalNumber : unused)
        sigaddset(&set, signalNumber);
    return set;
}

// From the first instruction on, until their handlers are in place: a signal that comes while
// Vorlotap starts waits for its answer, instead of ending the process with the links it was
// started with. A launch that only hands its links over ends with the signal still waiting.
inline void hold() {
    const sigset_t set = all();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The handlers are in place: a signal that waited is answered now.
inline void release() {
    const sigset_t set = all();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace AnsweredSignals
