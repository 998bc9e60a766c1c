#pragma once

#include "platform/InstanceMessage.h"

#include <QString>
#include <QStringList>
#include <sys/types.h>

// One Vorlotap per user. The first launch claims the instance (a lock held for its whole life)
// and listens on a socket in a private folder of the user's own (mode 0700): $XDG_RUNTIME_DIR/
// vorlotap, else "vorlotap-UID" in the temporary folder, else "vorlotap-instance" in the user's
// cache folder. Every later launch hands its message over that socket, to an instance of the same
// user only, and exits. Runs before QApplication exists and starts no GUI.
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
    // Sockets this launch would not hand its message to: whatever the role, the launch says so.
    QStringList refusals;
    // primary: the open lock that holds the claim; kept open for the life of the process.
    int claimDescriptor = -1;
};

// A folder of the hand-off, held open: whatever is renamed at its path meanwhile, the folder that
// was checked is the one its files are reached in.
class PrivateFolder {
public:
    // Makes `path` with mode 0700 unless it is there (when `create`), opens it without following a
    // link, and checks through that descriptor that it is a folder of the user's own; one open to
    // others is closed to them. Not valid on failure, and `error` says why.
    static PrivateFolder open(const QString &path, bool create, QString *error = nullptr);

    PrivateFolder() = default;
    PrivateFolder(PrivateFolder &&other) noexcept;
    PrivateFolder &operator=(PrivateFolder &&other) noexcept;
    ~PrivateFolder();

    bool isValid() const { return descriptor_ >= 0; }
    const QString &path() const { return path_; }
    int descriptor() const { return descriptor_; }
    // The path of `name` in this folder, by way of the open descriptor.
    QByteArray entry(const char *name) const;

private:
    int descriptor_ = -1;
    QString path_;
};

// The folder of the instance socket as a launch now chooses it (see above), made when missing
// and checked to be the user's own. `fallbackReason` says why, when the folder is not the one
// XDG_RUNTIME_DIR names though the variable is set. Empty on failure.
QString runtimeDirectory(QString *error = nullptr, QString *fallbackReason = nullptr);

// Makes `directory` with mode 0700 unless it is there, and checks that it is the user's own and
// closed to others.
bool makePrivateFolder(const QString &directory, QString *error = nullptr);

// Hands the message to the running instance, or claims the instance for this process. When
// another process holds the claim but does not listen (yet, or again), waits for it. The whole
// launch, every step included, ends within `waitMs`. A message that went over without an answer
// is never sent again; the error then says that it may still take effect.
Startup start(const InstanceMessage &message, int waitMs = 5000);

enum class Delivery {
    delivered,   // the instance confirmed the message
    unreachable, // nothing listens, or the message could not be sent whole
    unanswered,  // the whole message went over, but no confirmation came in time
    refused,     // the instance hung up without confirming: it never acted on the message
    otherUser,   // a program of another user listens there: nothing was sent to it
};

// Sends one message to the instance listening at `socketPath` and waits for its answer, all of
// it within `timeoutMs`.
Delivery deliver(const QString &socketPath, const InstanceMessage &message, int timeoutMs = 5000);

// The running instance's claim once more, after its lock file may have been deleted or replaced
// (a temporary-file cleaner): `claimDescriptor` while it still locks the file at the lock's path,
// else a lock on a new file there, and `claimDescriptor` is closed. -1 when another process holds
// that new lock: a second instance started meanwhile. When something that is not a file of the
// user's own is in the lock's place, `claimDescriptor` stays, and `problem` says what is there.
int renewClaim(const QString &directory, int claimDescriptor, QString *problem = nullptr);

// What a file that is neither a socket nor a plain file is, in the words of a file manager.
QString kindOfFile(mode_t mode);

// Standard input as UTF-8 text, at most a few megabytes.
QString readStandardInput();

} // namespace SingleInstance
