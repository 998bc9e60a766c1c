#pragma once

#include <QList>

// The processes a process comes from: itself, its session's leader and its parents up to the
// first process (at most a few dozen), as /proc tells them now. A program Vorlotap starts leads a
// session of its own, so everything it runs, even once its parents have gone, names it here.
// Empty when the process is gone.
QList<qint64> processLineage(qint64 pid);
