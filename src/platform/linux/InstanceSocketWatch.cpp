#include "platform/linux/InstanceSocketWatch.h"

#include "platform/Log.h"
#include "platform/linux/LocalInstanceServer.h"
#include "platform/linux/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceSocketWatch::InstanceSocketWatch(LocalInstanceServer &server, const QString &socketPath,
                                         int claimDescriptor, QObject *parent)
    : QObject(parent), server_(server), socketPath_(socketPath),
      directory_(QDir::cleanPath(QFileInfo(socketPath).path())), claimDescriptor_(claimDescriptor) {
    retry_.setSingleShot(true);
    retry_.setInterval(retryMs);
    connect(&retry_, &QTimer::timeout, this, &InstanceSocketWatch::check);
    changes_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (changes_ >= 0) {
        changeNotifier_ = new QSocketNotifier(changes_, QSocketNotifier::Read, this);
        connect(changeNotifier_, &QSocketNotifier::activated, this,
                &InstanceSocketWatch::readChanges);
    }
    watchFolder();
    if (server_.ownsSocketFile())
        return;
    // Not listening yet, or listening failed: tried again later, as after any other loss of the
    // socket, and said once.
    QString problem;
    if (!server_.listen(socketPath_, &problem))
        retryLater(problem);
}

InstanceSocketWatch::~InstanceSocketWatch() {
    delete changeNotifier_;
    if (changes_ >= 0)
        close(changes_);
}

void InstanceSocketWatch::readChanges() {
    alignas(inotify_event) char buffer[4096];
    ssize_t length = 0;
    while ((length = read(changes_, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // The folder itself was deleted or moved away: what is at the path now is another.
            if (event->wd == watched_ &&
                (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)))
                stopWatching();
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    check();
}

void InstanceSocketWatch::check() {
    if (claimDescriptor_ < 0)
        return;
    // The folder chosen at start stays this instance's, whatever XDG_RUNTIME_DIR names later.
    QString problem;
    if (!SingleInstance::makePrivateFolder(directory_, &problem)) {
        retryLater(problem);
        return;
    }
    watchFolder();
    QString lockProblem;
    claimDescriptor_ = SingleInstance::renewClaim(directory_, claimDescriptor_, &lockProblem);
    if (claimDescriptor_ < 0) {
        qCWarning(lcLinks, "Another Vorlotap took over while this one's lock file was gone");
        stopWatching();
        Q_EMIT claimLost();
        return;
    }
    if (!server_.ownsSocketFile()) {
        if (!server_.listen(socketPath_, &problem)) {
            retryLater(problem);
            return;
        }
        qCInfo(lcLinks, "The instance socket was deleted or replaced; listening again");
    }
    // Launches cannot see the claim while something else is in its place.
    if (!lockProblem.isEmpty()) {
        retryLater(lockProblem);
        return;
    }
    lastProblem_.clear();
}

// A folder that was deleted is watched no more, and the watch of one that was moved away follows
// it: watch the folder now at the path.
void InstanceSocketWatch::watchFolder() {
    struct stat info {};
    if (changes_ < 0 || lstat(QFile::encodeName(directory_).constData(), &info) != 0)
        return;
    const std::pair folder{info.st_dev, info.st_ino};
    if (folder == watchedFolder_ && watched_ >= 0)
        return;
    stopWatching();
    watched_ = inotify_add_watch(changes_, QFile::encodeName(directory_).constData(),
                                 IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVE | IN_DELETE_SELF |
                                     IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW);
    watchedFolder_ = folder;
}

void InstanceSocketWatch::stopWatching() {
    if (watched_ >= 0)
        inotify_rm_watch(changes_, watched_);
    watched_ = -1;
}

// Nothing may change in a folder that is gone or unusable, so no change would call again.
void InstanceSocketWatch::retryLater(const QString &why) {
    if (why != lastProblem_)
        qCWarning(lcLinks).noquote() << "Later launches cannot reach this one:" << why;
    lastProblem_ = why;
    retry_.start();
}
