#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>
#include <vector>

// Starts a program detached from Vorlotap: a session of its own (a terminal's Ctrl+C never
// reaches it), default signal handling, and only the standard descriptors open. Spawned the way
// vfork does, so its cost does not grow with the size of this process and no other thread is held
// up by copying its memory. `arguments[0]` is searched in PATH when it has no "/"; each
// `environment` entry ("NAME=value") is set in the child on top of this process's environment
// (see childEnvironment).
struct SpawnedProcess {
    pid_t pid = -1; // -1 when it could not start
    QString error;  // why it could not start
};
SpawnedProcess spawnDetached(const std::vector<QByteArray> &arguments,
                             const std::vector<QByteArray> &environment = {});

// The environment a child is given: `inherited` (NAME=value entries, null-terminated) with
// `overrides` in place of the variables they name. GIO_LAUNCHED_DESKTOP_FILE and
// GIO_LAUNCHED_DESKTOP_FILE_PID are never inherited: they tell how this process was launched, not
// the child; only an override names the child's own desktop entry.
std::vector<QByteArray> childEnvironment(const char *const *inherited,
                                         const std::vector<QByteArray> &overrides);
