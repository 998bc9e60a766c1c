#include "platform/linux/InstanceSocketWatch.h"

#include "platform/Log.h"
#include "platform/linux/LocalInstanceServer.h"
#include "platform/linux/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

InstanceSocketWatch::InstanceSocketWatch(LocalInstanceServer &server, const QString &socketPath,
                                         int claimDescriptor, QObject *parent)
    : QObject(parent), server_(server), socketPath_(socketPath),
      directory_(QDir::cleanPath(QFileInfo(socketPath).path())), claimDescriptor_(claimDescriptor) {
    retry_.setSingleShot(true);
    retry_.setInterval(retryMs);
    connect(&retry_, &QTimer::timeout, this, &InstanceSocketWatch::check);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &InstanceSocketWatch::check);
    watchFolder();
    // Listening failed at start: try again, as after any other loss of the socket.
    if (!server_.ownsSocketFile())
        retry_.start();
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
    claimDescriptor_ = SingleInstance::renewClaim(directory_, claimDescriptor_);
    if (claimDescriptor_ < 0) {
        qCWarning(lcLinks, "Another Vorlotap took over while this one's lock file was gone");
        watcher_.removePath(directory_);
        Q_EMIT claimLost();
        return;
    }
    if (server_.ownsSocketFile())
        return;
    if (!server_.listen(socketPath_, &problem)) {
        retryLater(problem);
        return;
    }
    lastProblem_.clear();
    qCInfo(lcLinks, "The instance socket was deleted or replaced; listening again");
}

// A folder that was deleted is watched no more, and the watch of one that was moved away follows
// it: watch the folder now at the path.
void InstanceSocketWatch::watchFolder() {
    struct stat info {};
    if (lstat(QFile::encodeName(directory_).constData(), &info) != 0)
        return;
    const std::pair folder{info.st_dev, info.st_ino};
    if (folder == watchedFolder_ && watcher_.directories().contains(directory_))
        return;
    watcher_.removePath(directory_);
    watcher_.addPath(directory_);
    watchedFolder_ = folder;
}

// Nothing may change in a folder that is gone or unusable, so no change would call again.
void InstanceSocketWatch::retryLater(const QString &why) {
    if (why != lastProblem_)
        qCWarning(lcLinks).noquote() << "Later launches cannot reach this one:" << why;
    lastProblem_ = why;
    retry_.start();
}
