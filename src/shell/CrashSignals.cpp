#include "shell/CrashSignals.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

struct CrashLine {
    int signalNumber;
    const char *line;
};

// Written whole by the handler: nothing may be formatted or allocated there.
constexpr CrashLine crashLines[] = {
    {SIGSEGV, "lifecycle: Vorlotap crashed: SIGSEGV (invalid memory access)\n"},
    {SIGABRT, "lifecycle: Vorlotap crashed: SIGABRT (aborted)\n"},
    {SIGBUS, "lifecycle: Vorlotap crashed: SIGBUS (bus error)\n"},
    {SIGFPE, "lifecycle: Vorlotap crashed: SIGFPE (arithmetic error)\n"},
    {SIGILL, "lifecycle: Vorlotap crashed: SIGILL (illegal instruction)\n"},
};

// Big enough for the handler when the crash is a stack overflow.
alignas(16) char alternateStack[64 * 1024];

void writeCrashLine(int signalNumber) {
    for (const CrashLine &crash : crashLines) {
        if (crash.signalNumber != signalNumber)
            continue;
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, crash.line, std::strlen(crash.line));
    }
}

// SA_RESETHAND has put the default action back: raised again, the signal ends the process as it
// would have without this handler, once the handler returns.
void logAndRaiseAgain(int signalNumber) {
    writeCrashLine(signalNumber);
    ::raise(signalNumber);
}

} // namespace

namespace CrashSignals {

void install() {
    stack_t stack = {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    for (const CrashLine &crash : crashLines) {
        struct sigaction action = {};
        action.sa_handler = logAndRaiseAgain;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_ONSTACK;
        ::sigaction(crash.signalNumber, &action, nullptr);
    }
}

} // namespace CrashSignals
