#include "model/ConfigFileWatcher.h"

#include "model/FileStamp.h"

#include <QFileInfo>

ConfigFileWatcher::ConfigFileWatcher(const QString &filePath, QObject *parent)
    : QObject(parent), filePath_(filePath), folderPath_(QFileInfo(filePath).absolutePath()) {
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            &ConfigFileWatcher::handleEvent);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &ConfigFileWatcher::handleEvent);
    connect(&folderSelf_, &FolderSelfWatch::movedOrDeleted, this, &ConfigFileWatcher::handleEvent);
    rearm();
}

void ConfigFileWatcher::rearm() {
    if (watchCurrent(folderPath_, watchedFolderInode_)) {
        if (isWatchingFolder())
            folderSelf_.watch(folderPath_);
        else
            folderSelf_.stop();
    }
    watchCurrent(filePath_, watchedFileInode_);
}

bool ConfigFileWatcher::watchCurrent(const QString &path, std::uint64_t &watchedInode) {
    const std::optional<FileStamp> now = FileStamp::of(path);
    const bool watching = watcher_.files().contains(path) || watcher_.directories().contains(path);
    if (watching && now && now->inode == watchedInode)
        return false;
    if (watching)
        watcher_.removePath(path);
    if (now && watcher_.addPath(path))
        watchedInode = now->inode;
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
