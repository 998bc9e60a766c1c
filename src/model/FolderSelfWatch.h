#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells when a watched folder itself is moved or deleted. A QFileSystemWatcher reports neither a
// folder moved away (say, to make a new one in its place) nor anything after it, so the folder
// watch would stay on the old folder for good; this one watch is what notices.
class FolderSelfWatch : public QObject {
    Q_OBJECT
public:
    explicit FolderSelfWatch(QObject *parent = nullptr);
    ~FolderSelfWatch() override;

    // Follows the folder at `path` now, in place of any earlier one. False when it cannot.
    bool watch(const QString &path);
    void stop();

Q_SIGNALS:
    void movedOrDeleted();

private:
    void readEvents();

    int inotify_ = -1;
    int watch_ = -1;
    QSocketNotifier *notifier_ = nullptr;
};
