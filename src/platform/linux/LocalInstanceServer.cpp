#include "platform/linux/LocalInstanceServer.h"

#include "platform/Log.h"
#include "platform/linux/ProcessLineage.h"
#include "platform/linux/SingleInstance.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char acknowledgement = 'K';
constexpr const char *confirmedProperty = "vorlotapConfirmed";

std::optional<ucred> credentialsOf(const QLocalSocket &peer) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(peer.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return std::nullopt;
    return credentials;
}

bool isSameUser(const QLocalSocket &peer) {
    const std::optional<ucred> credentials = credentialsOf(peer);
    return credentials && credentials->uid == getuid();
}

// Why nothing can listen at `name` in `folder` while the file there is kept: something other than
// a socket, which is never the instance's own to remove. Empty when the path is free or holds a
// socket.
QString whatIsInTheWay(const SingleInstance::PrivateFolder &folder, const QString &path,
                       const char *name) {
    struct stat info {};
    if (fstatat(folder.descriptor(), name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISSOCK(info.st_mode))
        return {};
    return QStringLiteral("%1 is %2, not a socket")
        .arg(path, SingleInstance::kindOfFile(info.st_mode));
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A listening socket at `name` in `folder`, only for this user; -1 and the reason on failure.
int listenAt(const SingleInstance::PrivateFolder &folder, const QString &path, const char *name,
             QString *error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = folder.entry(name);
    if (encoded.size() >= qsizetype(sizeof address.sun_path)) {
        *error = QStringLiteral("%1 is too long a path for a socket").arg(path);
        return -1;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        *error = systemError();
        return -1;
    }
    if (::bind(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
        ::fchmodat(folder.descriptor(), name, 0600, 0) != 0 ||
        ::listen(descriptor, SOMAXCONN) != 0) {
        *error = QStringLiteral("%1: %2").arg(path, systemError());
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

} // namespace

LocalInstanceServer::LocalInstanceServer(QObject *parent) : QObject(parent) {}

LocalInstanceServer::~LocalInstanceServer() {
    stopListening();
}

bool LocalInstanceServer::listen(const QString &socketPath, QString *error) {
    if (closed_) {
        if (error)
            *error = QStringLiteral("Vorlotap is quitting");
        return false;
    }
    stopListening();
    // The folder is checked through the descriptor the socket is then made in: what is renamed
    // into its place meanwhile is never used.
    QString why;
    const QFileInfo socketFile(socketPath);
    const SingleInstance::PrivateFolder folder =
        SingleInstance::PrivateFolder::open(socketFile.path(), false, &why);
    const QByteArray name = QFile::encodeName(socketFile.fileName());
    if (folder.isValid())
        why = whatIsInTheWay(folder, socketPath, name.constData());
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    // A socket left behind by an instance that crashed, or put there by anyone while the folder
    // was open to others.
    ::unlinkat(folder.descriptor(), name.constData(), 0);
    listener_ = listenAt(folder, socketPath, name.constData(), &why);
    if (listener_ < 0) {
        if (error)
            *error = why;
        return false;
    }
    path_ = socketPath;
    socketFile_ = fileAt(socketPath);
    notifier_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LocalInstanceServer::accept);
    return true;
}

// The socket file goes only while it is still the one this server made.
void LocalInstanceServer::stopListening() {
    if (listener_ < 0)
        return;
    delete notifier_;
    notifier_ = nullptr;
    ::close(listener_);
    listener_ = -1;
    if (socketFile_ && fileAt(path_) == socketFile_)
        ::unlink(QFile::encodeName(path_).constData());
    socketFile_.reset();
}

void LocalInstanceServer::close() {
    closed_ = true;
    stopListening();
    // Confirmed peers were already told; they only wait for their goodbye.
    const auto peers = findChildren<QLocalSocket *>(Qt::FindDirectChildrenOnly);
    for (QLocalSocket *peer : peers)
        if (!peer->property(confirmedProperty).toBool())
            peer->abort();
}

bool LocalInstanceServer::ownsSocketFile() const {
    return listener_ >= 0 && socketFile_ && fileAt(path_) == socketFile_;
}

std::optional<LocalInstanceServer::FileIdentity> LocalInstanceServer::fileAt(const QString &path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

void LocalInstanceServer::accept() {
    for (;;) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0)
            return;
        auto *peer = new QLocalSocket(this);
        peer->setSocketDescriptor(descriptor);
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
    InstanceMessage message = *read.message;
    // Read while the sender still waits for the acknowledgement, before it may end.
    if (const std::optional<ucred> credentials = credentialsOf(*peer))
        message.senderLineage = processLineage(credentials->pid);
    peer->setProperty(confirmedProperty, true);
    peer->write(&acknowledgement, 1);
    peer->flush();
    peer->disconnectFromServer();
    if (handler_)
        handler_(message);
}
