#pragma once

#include "model/FolderSelfWatch.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>

// Tells when the configuration file may have changed on disk. It watches the folder (an editor
// that saves by renaming a new file over the old one changes a folder entry) and the file itself
// (an in-place write, as by `echo >`, changes none). When the file is a symbolic link, the folder
// the link leads into is watched as well: a `git checkout` in a dotfiles repository, or a volume
// mounted again, replaces the file there and changes nothing beside the link. Inotify drops a
// watch whose file or folder goes away, and a watch on a file that was replaced by a rename
// follows the old inode: every event, and every call to rearm(), therefore watches again whatever
// exists now. A folder moved away, perhaps to make a new one in its place, is noticed by a watch
// on the folder itself. While the file cannot be watched (it, or the folder its link leads into,
// is gone or out of reach), it is looked at again every pollMs.
class ConfigFileWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int pollMs = 1000;

    ConfigFileWatcher(const QString &filePath, QObject *parent = nullptr);

    // Watches the folders and the file again where they exist and are not watched yet.
    void rearm();
    bool isWatchingFolder() const;
    bool isWatchingFile() const;

Q_SIGNALS:
    // Something happened to the folder or the file; the receiver decides whether it matters.
    void changed();

private:
    // Which file or folder a watch follows.
    struct Node {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;

        bool operator==(const Node &) const = default;
    };

    void handleEvent();
    // Watches `path` unless the watch already follows the node that the path names now. True
    // when the watch changed: it now follows another node, or none.
    bool watchCurrent(const QString &path, Node &watched);
    // Follows the folder that the link at the file's place leads into, if there is such a link.
    void rearmLinkTarget();
    // The self-watch follows the folder at `path` while it is watched, else nothing.
    void followFolder(FolderSelfWatch &self, const QString &path);

    QString filePath_;
    QString folderPath_;
    // The folder that config.json leads into when it is a link to another folder; else empty.
    QString linkTargetFolder_;
    Node watchedFolder_;
    Node watchedFile_;
    Node watchedLinkTargetFolder_;
    QFileSystemWatcher watcher_;
    FolderSelfWatch folderSelf_;
    FolderSelfWatch linkTargetFolderSelf_;
    QTimer poll_;
};
