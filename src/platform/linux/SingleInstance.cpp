#include "platform/linux/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr qsizetype maximumStandardInput = 8 * 1024 * 1024;
constexpr char acknowledgement = 'K';

qint64 nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void sleepMs(int ms) {
    const timespec pause{0, long(ms) * 1000000L};
    nanosleep(&pause, nullptr);
}

// A folder only this user can enter: not a link, owned by the user, no access for others.
bool isPrivateFolder(const QByteArray &path, QString *error) {
    struct stat info {};
    if (lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *error = QStringLiteral("%1 is not a folder").arg(QString::fromLocal8Bit(path));
        return false;
    }
    if (info.st_uid != getuid()) {
        *error = QStringLiteral("%1 belongs to another user").arg(QString::fromLocal8Bit(path));
        return false;
    }
    if ((info.st_mode & 077) != 0 && chmod(path.constData(), 0700) != 0) {
        *error = QStringLiteral("%1 is open to other users").arg(QString::fromLocal8Bit(path));
        return false;
    }
    return true;
}

bool isFolder(const QString &path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString socketPathIn(const QString &directory) {
    return directory + QStringLiteral("/instance");
}

QString lockPathIn(const QString &directory) {
    return directory + QStringLiteral("/instance.lock");
}

// The instance claim: a lock on an open file, or -1 when another process holds it. Closed on
// exec, so launched browsers never inherit it; released by the kernel when the process ends,
// crash or not.
int claimInstance(const QString &directory) {
    const QByteArray path = QFile::encodeName(lockPathIn(directory));
    const int descriptor = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return descriptor;
    if (descriptor >= 0)
        close(descriptor);
    return -1;
}

// Whether a running or starting instance holds the claim in `directory`. Makes nothing there.
bool isClaimed(const QString &directory) {
    const QByteArray path = QFile::encodeName(lockPathIn(directory));
    const int descriptor = open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return false;
    const bool held = flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(descriptor);
    return held;
}

// The folder a launch uses when XDG_RUNTIME_DIR names none.
QString temporaryDirectory() {
    return QDir::tempPath() + QStringLiteral("/vorlotap-") + QString::number(getuid());
}

bool writeAll(int descriptor, const QByteArray &bytes) {
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = send(descriptor, bytes.constData() + written,
                               size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What a client says when its message went over but the instance never confirmed it: the
// instance may be busy or stopped, and may still act on it later.
QString handedOverWithoutAnswer(const InstanceMessage &message) {
    const QString timedOut = QStringLiteral("The running Vorlotap did not answer in time; ");
    switch (message.kind) {
    case InstanceMessage::Kind::links:
        return timedOut + (message.arguments.size() == 1
                               ? QStringLiteral("the link was handed over and may still open")
                               : QStringLiteral("the links were handed over and may still open"));
    case InstanceMessage::Kind::text:
        return timedOut + QStringLiteral("the text was handed over and its link may still open");
    case InstanceMessage::Kind::reopen:
        break;
    }
    return timedOut + QStringLiteral("its settings may still open");
}

// What a client says when the instance holds its claim but never took the message.
QString notHandedOver(const InstanceMessage &message) {
    const QString unreachable = QStringLiteral("The running Vorlotap cannot be reached, so ");
    const QString advice = QStringLiteral("; try again, or quit Vorlotap and start it again");
    switch (message.kind) {
    case InstanceMessage::Kind::links:
        return unreachable +
               (message.arguments.size() == 1 ? QStringLiteral("the link was not opened")
                                              : QStringLiteral("the links were not opened")) +
               advice;
    case InstanceMessage::Kind::text:
        return unreachable + QStringLiteral("the text was not handed over") + advice;
    case InstanceMessage::Kind::reopen:
        break;
    }
    return unreachable + QStringLiteral("its settings were not opened") + advice;
}

// What the instance answered: its confirmation, nothing in time, or a hang-up. It confirms
// before it acts on a message, so one that hangs up first (it is quitting) never acted on it.
SingleInstance::Delivery awaitAcknowledgement(int descriptor, int timeoutMs) {
    pollfd readable{descriptor, POLLIN, 0};
    int ready = 0;
    do {
        ready = poll(&readable, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1)
        return SingleInstance::Delivery::unanswered;
    char answer = 0;
    ssize_t received = 0;
    do {
        received = recv(descriptor, &answer, 1, 0);
    } while (received < 0 && errno == EINTR);
    if (received == 1 && answer == acknowledgement)
        return SingleInstance::Delivery::delivered;
    if (received == 0 || (received < 0 && errno == ECONNRESET))
        return SingleInstance::Delivery::refused;
    return SingleInstance::Delivery::unanswered;
}

} // namespace

namespace SingleInstance {

QString runtimeDirectory(QString *error, QString *fallbackReason) {
    QString ignored;
    QString &why = error ? *error : ignored;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString directory;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && isFolder(runtime)) {
        directory = runtime + QStringLiteral("/vorlotap");
    } else {
        directory = temporaryDirectory();
        // A session that ended long ago can leave its runtime folder's name behind.
        if (fallbackReason && !runtime.isEmpty())
            *fallbackReason = QStringLiteral("XDG_RUNTIME_DIR (%1) is not a folder; later "
                                             "launches find this one through %2 instead")
                                  .arg(runtime, directory);
    }
    return makePrivateFolder(directory, &why) ? directory : QString();
}

bool makePrivateFolder(const QString &directory, QString *error) {
    QString ignored;
    QString &why = error ? *error : ignored;
    const QByteArray path = QFile::encodeName(directory);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        why = QStringLiteral("Couldn't create %1: %2")
                  .arg(directory, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    return isPrivateFolder(path, &why);
}

Delivery deliver(const QString &socketPath, const InstanceMessage &message, int timeoutMs) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath);
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return Delivery::unreachable;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0)
        return Delivery::unreachable;
    // An instance that is frozen never accepts or reads: a full backlog would block the connect,
    // and a long text the send, for ever. The send timeout bounds both.
    const timeval sendTimeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    Delivery delivery = Delivery::unreachable;
    if (connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
        writeAll(descriptor, message.encoded()))
        delivery = awaitAcknowledgement(descriptor, timeoutMs);
    close(descriptor);
    return delivery;
}

Startup start(const InstanceMessage &message, int waitMs) {
    Startup startup;
    const QString directory = runtimeDirectory(&startup.error, &startup.notice);
    if (directory.isEmpty())
        return startup;
    startup.socketPath = socketPathIn(directory);
    // An instance that started while XDG_RUNTIME_DIR named no folder listens in the temporary
    // folder, though the folder the variable names may have been made since (Qt makes it as it
    // starts): a later launch looks for that instance there too.
    QString elsewhere = temporaryDirectory();
    QString ignored;
    if (elsewhere == directory || !isFolder(elsewhere) ||
        !isPrivateFolder(QFile::encodeName(elsewhere), &ignored))
        elsewhere.clear();
    QStringList sockets{startup.socketPath};
    if (!elsewhere.isEmpty())
        sockets << socketPathIn(elsewhere);
    const qint64 deadline = nowMs() + waitMs;
    for (;;) {
        for (const QString &socket : std::as_const(sockets)) {
            switch (deliver(socket, message)) {
            case Delivery::delivered:
                startup.role = Startup::Role::handedOff;
                return startup;
            case Delivery::unanswered:
                // The whole message went over: sending it again could open a link twice.
                startup.error = handedOverWithoutAnswer(message);
                return startup;
            case Delivery::unreachable:
            case Delivery::refused:
                // A quitting instance hangs up on messages it will not act on: the launch that
                // claims the instance after it takes the message instead.
                break;
            }
        }
        if (elsewhere.isEmpty() || !isClaimed(elsewhere)) {
            startup.claimDescriptor = claimInstance(directory);
            if (startup.claimDescriptor >= 0) {
                startup.role = Startup::Role::primary;
                return startup;
            }
        }
        // Another launch holds the claim and is still starting, or the running instance is
        // making its socket again after it was deleted: its socket comes soon.
        if (nowMs() >= deadline)
            break;
        sleepMs(10);
    }
    startup.error = notHandedOver(message);
    return startup;
}

int renewClaim(const QString &directory, int claimDescriptor) {
    struct stat held {};
    struct stat atPath {};
    if (fstat(claimDescriptor, &held) == 0 &&
        lstat(QFile::encodeName(lockPathIn(directory)).constData(), &atPath) == 0 &&
        sameFile(held, atPath))
        return claimDescriptor;
    // The old lock no longer keeps anyone out.
    close(claimDescriptor);
    return claimInstance(directory);
}

QString readStandardInput() {
    QByteArray bytes;
    char buffer[65536];
    while (bytes.size() < maximumStandardInput) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    QString text = QString::fromUtf8(bytes.left(maximumStandardInput));
    // Each undecodable byte became U+FFFD, three bytes on the wire: binary input could outgrow
    // the hand-off frame, which the instance refuses.
    if (text.toUtf8().size() > maximumStandardInput)
        text.truncate(maximumStandardInput / 3);
    return text;
}

} // namespace SingleInstance
