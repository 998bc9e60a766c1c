#pragma once

#include <functional>
#include <glib.h>

// Watches a spawned child until it ends, then reaps it. When it ends with a non-zero status (a
// signal counts as 128 plus its number) before `windowUs` microseconds have passed,
// `onEarlyFailure` runs on the main thread with that status; a later exit changes nothing.
// May be called from any thread: the watch belongs to the main context.
void watchForEarlyExit(GPid pid, gint64 windowUs,
                       std::function<void(int exitStatus)> onEarlyFailure);
