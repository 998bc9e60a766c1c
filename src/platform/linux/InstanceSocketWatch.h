#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <sys/types.h>
#include <utility>

class LocalInstanceServer;
class QSocketNotifier;

// Keeps the running instance reachable. Temporary-file cleaners delete the socket (and at times
// the whole folder with its lock file), above all under /tmp; without its socket file the
// instance would never be reached again and every later link would be lost. The watch sees the
// folder change, or deleted or moved away, makes the folder again (private, as before), renews
// the claim and listens again.
class InstanceSocketWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int retryMs = 2000;

    // Listens on `server` at `socketPath` unless it does already, and says once when it cannot.
    // `claimDescriptor`: the lock that holds the instance claim; the watch owns it from now on.
    InstanceSocketWatch(LocalInstanceServer &server, const QString &socketPath, int claimDescriptor,
                        QObject *parent = nullptr);
    ~InstanceSocketWatch() override;

    int claimDescriptor() const { return claimDescriptor_; }

Q_SIGNALS:
    // Another process claimed the instance while this one's lock file was gone: that one now
    // takes the links, and this one should end.
    void claimLost();

private:
    void check();
    void readChanges();
    void watchFolder();
    void stopWatching();
    void retryLater(const QString &why);

    LocalInstanceServer &server_;
    QString socketPath_;
    QString directory_;
    int claimDescriptor_;
    // A watch of our own rather than a QFileSystemWatcher, which does not hear of its folder
    // being moved away.
    int changes_ = -1; // the inotify instance
    int watched_ = -1; // its watch on the folder
    QSocketNotifier *changeNotifier_ = nullptr;
    std::pair<dev_t, ino_t> watchedFolder_{};
    QTimer retry_;
    QString lastProblem_;
};
