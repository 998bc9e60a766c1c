#include "model/FolderSelfWatch.h"

#include <QFile>
#include <QSocketNotifier>
#include <array>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

FolderSelfWatch::FolderSelfWatch(QObject *parent) : QObject(parent) {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0)
        return;
    notifier_ = new QSocketNotifier(inotify_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FolderSelfWatch::readEvents);
}

FolderSelfWatch::~FolderSelfWatch() {
    if (inotify_ >= 0)
        ::close(inotify_);
}

bool FolderSelfWatch::watch(const QString &path) {
    stop();
    if (inotify_ < 0)
        return false;
    watch_ = inotify_add_watch(inotify_, QFile::encodeName(path).constData(),
                               IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR);
    return watch_ >= 0;
}

void FolderSelfWatch::stop() {
    if (watch_ >= 0)
        inotify_rm_watch(inotify_, watch_);
    watch_ = -1;
}

void FolderSelfWatch::readEvents() {
    // Events of a watch already replaced, and the IN_IGNORED that ends one, are not news.
    alignas(inotify_event) std::array<char, 4096> buffer;
    bool moved = false;
    while (true) {
        const ssize_t length = ::read(inotify_, buffer.data(), buffer.size());
        if (length <= 0)
            break;
        for (ssize_t offset = 0; offset < length;) {
            inotify_event event;
            std::memcpy(&event, buffer.data() + offset, sizeof event);
            if (event.wd == watch_ && (event.mask & (IN_MOVE_SELF | IN_DELETE_SELF)))
                moved = true;
            offset += ssize_t(sizeof(inotify_event) + event.len);
        }
    }
    if (moved)
        Q_EMIT movedOrDeleted();
}
