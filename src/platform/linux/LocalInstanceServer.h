#pragma once

#include "platform/InstanceServer.h"

#include <QObject>
#include <QString>
#include <optional>
#include <sys/types.h>

class QLocalSocket;
class QSocketNotifier;

// The running instance's socket (see SingleInstance). Only peers of the same user are heard; a
// peer that sends too much, or too slowly, is dropped.
class LocalInstanceServer : public QObject, public InstanceServer {
    Q_OBJECT
public:
    static constexpr int peerTimeoutMs = 5000;

    explicit LocalInstanceServer(QObject *parent = nullptr);
    ~LocalInstanceServer() override;

    // Replaces a socket left behind by an instance that crashed, then listens. Anything else at
    // the path stays, and the error says what it is. Call only while holding the instance claim
    // (SingleInstance::start gave the primary role). Called again, it stops listening and
    // listens afresh at the path.
    bool listen(const QString &socketPath, QString *error = nullptr);
    // Stops taking messages, for good: the socket file goes, and peers whose message was not
    // confirmed yet are hung up on, so their launches know it was not taken.
    void close();
    // False once the socket file it listens on was deleted or replaced: later launches can no
    // longer reach it there.
    bool ownsSocketFile() const;
    void setMessageHandler(Handler handler) override { handler_ = std::move(handler); }

private:
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        bool operator==(const FileIdentity &) const = default;
    };
    static std::optional<FileIdentity> fileAt(const QString &path);

    void stopListening();
    void accept();
    void readFrom(QLocalSocket *peer);

    // A socket of our own rather than a QLocalServer, which removes whatever is at its path when
    // it stops: a file the user put in place of the socket too.
    int listener_ = -1;
    QSocketNotifier *notifier_ = nullptr;
    QString path_;
    std::optional<FileIdentity> socketFile_; // the socket file made by the latest listen()
    Handler handler_;
    bool closed_ = false;
};
