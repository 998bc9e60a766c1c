#pragma once

#include "model/FolderSelfWatch.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <cstdint>

// Tells when the configuration file may have changed on disk. It watches the folder (an editor
// that saves by renaming a new file over the old one changes a folder entry) and the file itself
// (an in-place write, as by `echo >`, changes none). Inotify drops a watch whose file or folder
// goes away, and a watch on a file that was replaced by a rename follows the old inode: every
// event, and every call to rearm(), therefore watches again whatever exists now. A folder moved
// away, perhaps to make a new one in its place, is noticed by a watch on the folder itself.
class ConfigFileWatcher : public QObject {
    Q_OBJECT
public:
    ConfigFileWatcher(const QString &filePath, QObject *parent = nullptr);

    // Watches the folder and the file again where they exist and are not watched yet.
    void rearm();
    bool isWatchingFolder() const;
    bool isWatchingFile() const;

Q_SIGNALS:
    // Something happened to the folder or the file; the receiver decides whether it matters.
    void changed();

private:
    void handleEvent();
    // Watches `path` unless the watch already follows the inode that the path names now. True
    // when the watch changed: it now follows another inode, or none.
    bool watchCurrent(const QString &path, std::uint64_t &watchedInode);

    QString filePath_;
    QString folderPath_;
    std::uint64_t watchedFolderInode_ = 0;
    std::uint64_t watchedFileInode_ = 0;
    QFileSystemWatcher watcher_;
    FolderSelfWatch folderSelf_;
};
