#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>
#include <sys/types.h>
#include <utility>

class LocalInstanceServer;

// Keeps the running instance reachable. Temporary-file cleaners delete the socket (and at times
// the whole folder with its lock file), above all under /tmp; without its socket file the
// instance would never be reached again and every later link would be lost. The watch sees the
// folder change, makes the folder again (private, as before), renews the claim and listens again.
class InstanceSocketWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int retryMs = 2000;

    // `claimDescriptor`: the lock that holds the instance claim; the watch owns it from now on.
    InstanceSocketWatch(LocalInstanceServer &server, const QString &socketPath, int claimDescriptor,
                        QObject *parent = nullptr);

    int claimDescriptor() const { return claimDescriptor_; }

Q_SIGNALS:
    // Another process claimed the instance while this one's lock file was gone: that one now
    // takes the links, and this one should end.
    void claimLost();

private:
    void check();
    void watchFolder();
    void retryLater(const QString &why);

    LocalInstanceServer &server_;
    QString socketPath_;
    QString directory_;
    int claimDescriptor_;
    QFileSystemWatcher watcher_;
    std::pair<dev_t, ino_t> watchedFolder_{};
    QTimer retry_;
    QString lastProblem_;
};
