#pragma once

#include "platform/InstanceMessage.h"

#include <QString>

// One Vorlotap per user. The first launch claims the instance (a lock held for its whole life)
// and listens on a socket in $XDG_RUNTIME_DIR/vorlotap (mode 0700); every later launch hands its
// message over that socket and exits. Runs before QApplication exists and starts no GUI.
namespace SingleInstance {

struct Startup {
    enum class Role {
        handedOff, // a running instance took the message: exit now
        primary,   // this process is the instance: listen on socketPath, then handle the message
        failed,    // no safe place for the socket, or the instance never answered: see error
    };
    Role role = Role::failed;
    QString socketPath;
    QString error;
    // primary: the open lock that holds the claim; kept open for the life of the process.
    int claimDescriptor = -1;
};

// $XDG_RUNTIME_DIR/vorlotap, created with mode 0700 and checked to be the user's own; when
// XDG_RUNTIME_DIR is unset, a "vorlotap-UID" folder in the temporary folder. Empty on failure.
QString runtimeDirectory(QString *error = nullptr);

// Hands the message to the running instance, or claims the instance for this process. When
// another launch holds the claim but does not listen yet, waits up to `waitMs` for it.
Startup start(const InstanceMessage &message, int waitMs = 5000);

// Sends one message to the instance listening at `socketPath` and waits for its answer.
bool deliver(const QString &socketPath, const InstanceMessage &message, int timeoutMs = 5000);

// Standard input as UTF-8 text, at most a few megabytes.
QString readStandardInput();

} // namespace SingleInstance
