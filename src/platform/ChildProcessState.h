#pragma once

// Gives a program Vorlotap starts a clean slate, as the direct launch road's spawn does: no
// blocked signals, every signal at its default (an ignored one stays ignored across exec, and
// the program would never learn of it), a session of its own (a Ctrl+C in the terminal that
// started Vorlotap must not reach it) and no descriptor but standard input, output and error
// (those above are closed as it executes, so that a launcher's own error pipe still works).
//
// Only for a child between fork and exec, such as a GLib spawn's child setup: it makes
// async-signal-safe calls only.
void resetChildProcessState();

// The same in the shape of a GLib spawn's child setup function; the argument is not used.
inline void resetChildProcessStateInSetup(void *) {
    resetChildProcessState();
}
