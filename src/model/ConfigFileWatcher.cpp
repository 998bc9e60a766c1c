#include "model/ConfigFileWatcher.h"

#include "model/FileStamp.h"

#include <QFileInfo>

ConfigFileWatcher::ConfigFileWatcher(const QString &filePath, QObject *parent)
    : QObject(parent), filePath_(filePath), folderPath_(QFileInfo(filePath).absolutePath()) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            &ConfigFileWatcher::handleEvent);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ConfigFileWatcher::handleEvent);
    connect(&folderSelf_, &FolderSelfWatch::movedOrDeleted, this, &ConfigFileWatcher::handleEvent);
    connect(&linkTargetFolderSelf_, &FolderSelfWatch::movedOrDeleted, this,
            &ConfigFileWatcher::handleEvent);
    poll_.setInterval(pollMs);
    connect(&poll_, &QTimer::timeout, this, &ConfigFileWatcher::handleEvent);
    rearm();
}

void ConfigFileWatcher::rearm() {
    if (watchCurrent(folderPath_, watchedFolder_))
        followFolder(folderSelf_, folderPath_);
    rearmLinkTarget();
    watchCurrent(filePath_, watchedFile_);
    if (isWatchingFile())
        poll_.stop();
    else if (!poll_.isActive())
        poll_.start();
}

void ConfigFileWatcher::rearmLinkTarget() {
    const QFileInfo file(filePath_);
    QString target = file.isSymLink() ? QFileInfo(file.symLinkTarget()).absolutePath() : QString();
    if (target == folderPath_)
        target.clear();
    if (target != linkTargetFolder_) {
        if (watcher_.directories().contains(linkTargetFolder_))
            watcher_.removePath(linkTargetFolder_);
        linkTargetFolderSelf_.stop();
        linkTargetFolder_ = target;
        watchedLinkTargetFolder_ = {};
    }
    if (!linkTargetFolder_.isEmpty() && watchCurrent(linkTargetFolder_, watchedLinkTargetFolder_))
        followFolder(linkTargetFolderSelf_, linkTargetFolder_);
}

void ConfigFileWatcher::followFolder(FolderSelfWatch &self, const QString &path) {
    if (watcher_.directories().contains(path))
        self.watch(path);
    else
        self.stop();
}

bool ConfigFileWatcher::watchCurrent(const QString &path, Node &watched) {
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    const std::optional<Node> now =
        stamp ? std::optional(Node{stamp->device, stamp->inode}) : std::nullopt;
    const bool watching = watcher_.files().contains(path) || watcher_.directories().contains(path);
    if (watching && now == watched)
        return false;
    if (watching)
        watcher_.removePath(path);
    watched = {};
    if (now && watcher_.addPath(path))
        watched = *now;
    return watching || now;
}

bool ConfigFileWatcher::isWatchingFolder() const {
    return watcher_.directories().contains(folderPath_);
}

bool ConfigFileWatcher::isWatchingFile() const {
    return watcher_.files().contains(filePath_);
}

void ConfigFileWatcher::handleEvent() {
    rearm();
    Q_EMIT changed();
}
