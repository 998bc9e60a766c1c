#pragma once

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>

// Makes a helper process (an X server, a bus, the instance under test) end with the test process,
// also when the test runner kills that at its timeout, so that nothing is left running behind.
inline void endWithTheTest(QProcess &process) {
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}
