#pragma once

// A crash leaves a line in the log before it ends the process: on SIGSEGV, SIGABRT, SIGBUS,
// SIGFPE and SIGILL, the signal's name goes to standard error (where the log goes), then the
// signal takes its default action, so a core dump is still written where the system keeps them.
namespace CrashSignals {

// For the rest of the process's life.
void install();

} // namespace CrashSignals
