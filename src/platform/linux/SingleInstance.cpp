#include "platform/linux/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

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

QString systemError() {
    return QString::fromLocal8Bit(strerror(errno));
}

QString socketPathIn(const QString &directory) {
    return directory + QStringLiteral("/instance");
}

QString lockPathIn(const QString &directory) {
    return directory + QStringLiteral("/instance.lock");
}

constexpr const char *socketName = "instance";
constexpr const char *lockName = "instance.lock";

// Every file of the hand-off is opened so that a named pipe, a device or a link put in its place
// can neither block the launch nor lead it elsewhere.
constexpr int handOffFileFlags = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;

// Why the open file `descriptor`, at `path`, may not hold the claim: anything but a plain file of
// the user's own. Empty when it may.
QString lockFileProblem(int descriptor, const QString &path) {
    struct stat info {};
    if (fstat(descriptor, &info) != 0)
        return QStringLiteral("%1: %2").arg(path, systemError());
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("%1 is %2, not a file")
            .arg(path, SingleInstance::kindOfFile(info.st_mode));
    if (info.st_uid != getuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    return {};
}

// The lock file in `folder`, opened with `flags`, or -1 and why not: the open failed, or what is
// there may not hold the claim. No reason when there is no file.
int openLockFile(const SingleInstance::PrivateFolder &folder, int flags, QString *problem) {
    const QString path = lockPathIn(folder.path());
    const int descriptor = openat(folder.descriptor(), lockName, flags | handOffFileFlags, 0600);
    if (descriptor < 0) {
        const int error = errno;
        struct stat info {};
        // A socket or a link cannot be opened like a file; say what it is.
        if (error == ENOENT)
            problem->clear();
        else if (fstatat(folder.descriptor(), lockName, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                 !S_ISREG(info.st_mode))
            *problem = QStringLiteral("%1 is %2, not a file")
                           .arg(path, SingleInstance::kindOfFile(info.st_mode));
        else
            *problem = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(error)));
        return -1;
    }
    *problem = lockFileProblem(descriptor, path);
    if (problem->isEmpty())
        return descriptor;
    close(descriptor);
    return -1;
}

// Why nothing may claim the instance in `folder`; empty when the lock file is fit or not there.
QString claimProblem(const SingleInstance::PrivateFolder &folder) {
    QString problem;
    const int descriptor = openLockFile(folder, O_RDONLY, &problem);
    if (descriptor >= 0)
        close(descriptor);
    return problem;
}

// The instance claim: a lock on an open file, or -1 when another process holds it or the file
// there may not hold it (`problem` then says why). Closed on exec, so launched browsers never
// inherit it; released by the kernel when the process ends, crash or not.
int claimInstance(const SingleInstance::PrivateFolder &folder, QString *problem) {
    const int descriptor = openLockFile(folder, O_RDWR | O_CREAT, problem);
    if (descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        return descriptor;
    if (descriptor >= 0)
        close(descriptor);
    return -1;
}

// Whether a running or starting instance holds the claim in `folder`. Makes nothing there.
bool isClaimed(const SingleInstance::PrivateFolder &folder) {
    QString problem;
    const int descriptor = openLockFile(folder, O_RDONLY, &problem);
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

// The last folder a launch tries: in the user's own cache folder, where no other user can make
// anything first.
QString cacheDirectory() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (!QDir::isAbsolutePath(cache)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home))
            return {};
        cache = home + QStringLiteral("/.cache");
    }
    QDir().mkpath(cache);
    return cache + QStringLiteral("/vorlotap-instance");
}

// Why XDG_RUNTIME_DIR may not hold the instance folder, or empty when it may: it must be a folder
// of the user's own, closed to others, as the session makes it. The owner of any other could
// swap what is in it under a launch.
QString runtimeFolderProblem(const QString &runtime) {
    struct stat info {};
    if (!QDir::isAbsolutePath(runtime) ||
        stat(QFile::encodeName(runtime).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return QStringLiteral("XDG_RUNTIME_DIR (%1) is not a folder").arg(runtime);
    if (info.st_uid != getuid())
        return QStringLiteral("XDG_RUNTIME_DIR (%1) belongs to another user").arg(runtime);
    if ((info.st_mode & 0777) != 0700)
        return QStringLiteral("XDG_RUNTIME_DIR (%1) is open to other users").arg(runtime);
    return {};
}

// Where the instance folder may be, in the order a launch tries them. Each launch finds the same,
// so every later launch reaches the instance. `reasons` says why XDG_RUNTIME_DIR is passed over.
QStringList candidateFolders(QStringList *reasons) {
    QStringList candidates;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        // A session that ended long ago can leave its runtime folder's name behind.
        if (const QString problem = runtimeFolderProblem(runtime); problem.isEmpty())
            candidates << runtime + QStringLiteral("/vorlotap");
        else
            reasons->append(problem);
    }
    candidates << temporaryDirectory();
    if (const QString cache = cacheDirectory(); !cache.isEmpty())
        candidates << cache;
    return candidates;
}

// The folders a launch looks for the instance in, opened; `chosen` is where it claims the
// instance, the first of them fit for it (made when missing).
struct Folders {
    std::vector<SingleInstance::PrivateFolder> open;
    int chosen = -1;
    QStringList reasons; // why folders before the chosen one were passed over
};

Folders openFolders() {
    Folders folders;
    for (const QString &candidate : candidateFolders(&folders.reasons)) {
        const bool choosing = folders.chosen < 0;
        QString problem;
        SingleInstance::PrivateFolder folder =
            SingleInstance::PrivateFolder::open(candidate, choosing, &problem);
        if (folder.isValid() && choosing) {
            problem = claimProblem(folder);
            if (problem.isEmpty())
                folders.chosen = int(folders.open.size());
        }
        if (choosing && !problem.isEmpty())
            folders.reasons << problem;
        if (folder.isValid())
            folders.open.push_back(std::move(folder));
    }
    return folders;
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

// Whether the program at the other end of the connected `descriptor` runs as this user.
bool isSameUser(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    return getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 &&
           credentials.uid == getuid();
}

QString refusedSocket(const QString &socketPath) {
    return QStringLiteral("Did not hand over to %1: a program of another user listens there")
        .arg(socketPath);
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

QString kindOfFile(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

PrivateFolder PrivateFolder::open(const QString &path, bool create, QString *error) {
    QString ignored;
    QString &why = error ? *error : ignored;
    const QByteArray encoded = QFile::encodeName(path);
    if (create && mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST) {
        why = QStringLiteral("Couldn't create %1: %2").arg(path, systemError());
        return {};
    }
    PrivateFolder folder;
    folder.path_ = path;
    folder.descriptor_ = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | handOffFileFlags);
    struct stat info {};
    if (folder.descriptor_ < 0 || fstat(folder.descriptor_, &info) != 0) {
        const QString error = systemError();
        if (lstat(encoded.constData(), &info) != 0 ||
            (S_ISDIR(info.st_mode) && info.st_uid == getuid()))
            why = QStringLiteral("%1: %2").arg(path, error);
        else if (!S_ISDIR(info.st_mode))
            why = QStringLiteral("%1 is %2, not a folder").arg(path, kindOfFile(info.st_mode));
        else
            why = QStringLiteral("%1 belongs to another user").arg(path);
        return {};
    }
    if (info.st_uid != getuid()) {
        why = QStringLiteral("%1 belongs to another user").arg(path);
        return {};
    }
    if ((info.st_mode & 077) != 0 && fchmod(folder.descriptor_, 0700) != 0) {
        why = QStringLiteral("%1 is open to other users").arg(path);
        return {};
    }
    return folder;
}

PrivateFolder::PrivateFolder(PrivateFolder &&other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {}

PrivateFolder &PrivateFolder::operator=(PrivateFolder &&other) noexcept {
    std::swap(descriptor_, other.descriptor_);
    std::swap(path_, other.path_);
    return *this;
}

PrivateFolder::~PrivateFolder() {
    if (descriptor_ >= 0)
        close(descriptor_);
}

QByteArray PrivateFolder::entry(const char *name) const {
    const QByteArray viaDescriptor = "/proc/self/fd/" + QByteArray::number(descriptor_);
    // Without /proc, the path itself: the folder was checked all the same.
    if (access(viaDescriptor.constData(), X_OK) != 0)
        return QFile::encodeName(path_) + '/' + name;
    return viaDescriptor + '/' + name;
}

QString runtimeDirectory(QString *error, QString *fallbackReason) {
    Folders folders = openFolders();
    if (folders.chosen < 0) {
        if (error)
            *error = folders.reasons.join(QStringLiteral("; "));
        return {};
    }
    const QString directory = folders.open[size_t(folders.chosen)].path();
    if (fallbackReason && !folders.reasons.isEmpty())
        *fallbackReason =
            folders.reasons.join(QStringLiteral("; ")) +
            QStringLiteral("; later launches find this one through %1 instead").arg(directory);
    return directory;
}

bool makePrivateFolder(const QString &directory, QString *error) {
    return PrivateFolder::open(directory, true, error).isValid();
}

Delivery deliver(const QString &socketPath, const InstanceMessage &message, int timeoutMs) {
    const qint64 deadline = nowMs() + timeoutMs;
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
    const int sendMs = std::max(timeoutMs, 1); // none would be no timeout at all
    const timeval sendTimeout{sendMs / 1000, (sendMs % 1000) * 1000};
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    Delivery delivery = Delivery::unreachable;
    if (connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
        if (!isSameUser(descriptor))
            delivery = Delivery::otherUser;
        else if (writeAll(descriptor, message.encoded()))
            delivery =
                awaitAcknowledgement(descriptor, int(std::max<qint64>(deadline - nowMs(), 0)));
    }
    close(descriptor);
    return delivery;
}

Startup start(const InstanceMessage &message, int waitMs) {
    const qint64 deadline = nowMs() + waitMs;
    Startup startup;
    Folders folders = openFolders();
    if (folders.chosen < 0) {
        startup.error = folders.reasons.join(QStringLiteral("; "));
        return startup;
    }
    const PrivateFolder &chosen = folders.open[size_t(folders.chosen)];
    startup.socketPath = socketPathIn(chosen.path());
    if (!folders.reasons.isEmpty())
        startup.notice =
            folders.reasons.join(QStringLiteral("; ")) +
            QStringLiteral("; later launches find this one through %1 instead").arg(chosen.path());
    // An instance that started while XDG_RUNTIME_DIR named no usable folder listens in another
    // of the folders, though the one the variable names may be fit since (Qt makes it as it
    // starts): a launch looks for the instance in each of them.
    for (;;) {
        for (const PrivateFolder &folder : folders.open) {
            const int remainingMs = int(std::max<qint64>(deadline - nowMs(), 0));
            switch (deliver(QFile::decodeName(folder.entry(socketName)), message, remainingMs)) {
            case Delivery::delivered:
                startup.role = Startup::Role::handedOff;
                return startup;
            case Delivery::unanswered:
                // The whole message went over: sending it again could open a link twice.
                startup.error = handedOverWithoutAnswer(message);
                return startup;
            case Delivery::otherUser:
                // Only an instance of this user may see the user's links and working folder.
                if (const QString refusal = refusedSocket(socketPathIn(folder.path()));
                    !startup.refusals.contains(refusal))
                    startup.refusals << refusal;
                break;
            case Delivery::unreachable:
            case Delivery::refused:
                // A quitting instance hangs up on messages it will not act on: the launch that
                // claims the instance after it takes the message instead.
                break;
            }
        }
        const bool claimedElsewhere = std::any_of(
            folders.open.cbegin(), folders.open.cend(),
            [&](const PrivateFolder &folder) { return &folder != &chosen && isClaimed(folder); });
        if (!claimedElsewhere) {
            QString problem;
            startup.claimDescriptor = claimInstance(chosen, &problem);
            if (startup.claimDescriptor >= 0) {
                startup.role = Startup::Role::primary;
                return startup;
            }
        }
        // Another launch holds the claim and is still starting, or the running instance is
        // making its socket again after it was deleted or moved: its socket comes soon.
        if (nowMs() >= deadline)
            break;
        sleepMs(10);
    }
    startup.error = notHandedOver(message);
    return startup;
}

int renewClaim(const QString &directory, int claimDescriptor, QString *problem) {
    struct stat held {};
    struct stat atPath {};
    if (fstat(claimDescriptor, &held) == 0 &&
        lstat(QFile::encodeName(lockPathIn(directory)).constData(), &atPath) == 0 &&
        sameFile(held, atPath))
        return claimDescriptor;
    QString why;
    const PrivateFolder folder = PrivateFolder::open(directory, false, &why);
    const int renewed = folder.isValid() ? claimInstance(folder, &why) : -1;
    if (renewed < 0 && !why.isEmpty()) {
        // Nothing else holds a claim there either: this instance keeps its own.
        if (problem)
            *problem = why;
        return claimDescriptor;
    }
    // The old lock no longer keeps anyone out.
    close(claimDescriptor);
    return renewed;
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
