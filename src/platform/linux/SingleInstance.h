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
    // primary: what the instance should log about where its socket is, when anything.
    QString notice;
    // primary: the open lock that holds the claim; kept open for the life of the process.
    int claimDescriptor = -1;
};

// $XDG_RUNTIME_DIR/vorlotap, created with mode 0700 and checked to be the user's own; when
// XDG_RUNTIME_DIR is unset or names no folder, a "vorlotap-UID" folder in the temporary folder,
// and `fallbackReason` says why when the variable was set. Empty on failure.
QString runtimeDirectory(QString *error = nullptr, QString *fallbackReason = nullptr);

// Makes `directory` with mode 0700 unless it is there, and checks that it is the user's own and
// closed to others.
bool makePrivateFolder(const QString &directory, QString *error = nullptr);

// Hands the message to the running instance, or claims the instance for this process. When
// another process holds the claim but does not listen (yet, or again), waits up to `waitMs` for
// it. A message that went over without an answer is never sent again; the error then says that
// it may still take effect.
Startup start(const InstanceMessage &message, int waitMs = 5000);

enum class Delivery {
    delivered,   // the instance confirmed the message
    unreachable, // nothing listens, or the message could not be sent whole
    unanswered,  // the whole message went over, but no confirmation came in time
    refused,     // the instance hung up without confirming: it never acted on the message
};

// Sends one message to the instance listening at `socketPath` and waits for its answer.
Delivery deliver(const QString &socketPath, const InstanceMessage &message, int timeoutMs = 5000);

// The running instance's claim once more, after its lock file may have been deleted or replaced
// (a temporary-file cleaner): `claimDescriptor` while it still locks the file at the lock's path,
// else a lock on a new file there, and `claimDescriptor` is closed. -1 when another process holds
// that new lock: a second instance started meanwhile.
int renewClaim(const QString &directory, int claimDescriptor);

// Standard input as UTF-8 text, at most a few megabytes.
QString readStandardInput();

} // namespace SingleInstance
