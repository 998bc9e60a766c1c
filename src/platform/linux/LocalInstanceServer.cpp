#include "platform/linux/LocalInstanceServer.h"

#include "platform/Log.h"

#include <QFile>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char acknowledgement = 'K';
constexpr const char *confirmedProperty = "vorlotapConfirmed";

bool isSameUser(const QLocalSocket &peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) ==
               0 &&
           credentials.uid == getuid();
}

// What a file that is not a socket is, in the words of a file manager.
QString kindOfFile(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    return QStringLiteral("a device");
}

// Why nothing can listen at `path` while the file there is kept: something other than a socket,
// which is never the instance's own to remove. Empty when the path is free or holds a socket.
QString whatIsInTheWay(const QString &path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || S_ISSOCK(info.st_mode))
        return {};
    return QStringLiteral("%1 is %2, not a socket").arg(path, kindOfFile(info.st_mode));
}

} // namespace

LocalInstanceServer::LocalInstanceServer(QObject *parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &LocalInstanceServer::accept);
}

bool LocalInstanceServer::listen(const QString &socketPath, QString *error) {
    if (closed_) {
        if (error)
            *error = QStringLiteral("Vorlotap is quitting");
        return false;
    }
    server_.close();
    socketFile_.reset();
    if (const QString inTheWay = whatIsInTheWay(socketPath); !inTheWay.isEmpty()) {
        if (error)
            *error = inTheWay;
        return false;
    }
    QLocalServer::removeServer(socketPath);
    if (!server_.listen(socketPath)) {
        if (error)
            *error = server_.errorString();
        return false;
    }
    socketFile_ = fileAt(socketPath);
    return true;
}

void LocalInstanceServer::close() {
    closed_ = true;
    server_.close();
    socketFile_.reset();
    // Confirmed peers were already told; they only wait for their goodbye.
    const auto peers = server_.findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly);
    for (QLocalSocket *peer : peers)
        if (!peer->property(confirmedProperty).toBool())
            peer->abort();
}

bool LocalInstanceServer::ownsSocketFile() const {
    return server_.isListening() && socketFile_ && fileAt(server_.fullServerName()) == socketFile_;
}

std::optional<LocalInstanceServer::FileIdentity> LocalInstanceServer::fileAt(const QString &path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

void LocalInstanceServer::accept() {
    while (QLocalSocket *peer = server_.nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        if (!isSameUser(*peer)) {
            qCWarning(lcLinks, "Refused a hand-off from another user");
            peer->abort();
            peer->deleteLater();
            continue;
        }
        QTimer::singleShot(peerTimeoutMs, peer, [peer] { peer->abort(); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { readFrom(peer); });
        readFrom(peer);
    }
}

void LocalInstanceServer::readFrom(QLocalSocket *peer) {
    // The socket keeps what has arrived; the frame is taken once all of it is there.
    constexpr qint64 lengthSize = 4;
    if (peer->bytesAvailable() < lengthSize)
        return;
    const quint32 length = qFromBigEndian<quint32>(peer->peek(lengthSize).constData());
    if (length <= quint32(InstanceMessage::maximumFrameSize) &&
        peer->bytesAvailable() < lengthSize + qint64(length))
        return;
    const InstanceMessage::Read read = InstanceMessage::read(
        length <= quint32(InstanceMessage::maximumFrameSize) ? peer->peek(lengthSize + length)
                                                             : peer->peek(lengthSize));
    switch (read.state) {
    case InstanceMessage::Read::State::incomplete:
        return;
    case InstanceMessage::Read::State::invalid:
        qCWarning(lcLinks, "Ignored a malformed hand-off message");
        peer->abort();
        return;
    case InstanceMessage::Read::State::complete:
        break;
    }
    peer->read(read.consumed);
    peer->setProperty(confirmedProperty, true);
    peer->write(&acknowledgement, 1);
    peer->flush();
    peer->disconnectFromServer();
    if (handler_)
        handler_(*read.message);
}
