#include "platform/linux/X11SelectionThread.h"

#include "platform/Log.h"
#include "platform/linux/X11Display.h"

#include <sys/eventfd.h>
#include <unistd.h>

X11SelectionThread::X11SelectionThread(const QByteArray &displayName, QObject *parent)
    : QObject(parent) {
    // By default only beside Qt on X11, so that both connections see the same server.
    const QByteArray display = displayName.isEmpty() ? qtX11DisplayName() : displayName;
    if (display.isEmpty())
        return;
    connection_ = xcb_connect(display.constData(), nullptr);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (xcb_connection_has_error(connection_) || stopFd_ < 0) {
        qCWarning(lcSelection, "Couldn't open a connection for reading selections; reading them "
                               "through the toolkit");
        return;
    }
    thread_ = std::thread([this] { run(); });
}

X11SelectionThread::~X11SelectionThread() {
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        posted_.notify_one();
        const uint64_t stop = 1;
        if (write(stopFd_, &stop, sizeof stop) != sizeof stop)
            qCWarning(lcSelection, "Couldn't end the wait for a selection's owner");
        thread_.join();
    }
    if (connection_)
        xcb_disconnect(connection_);
    if (stopFd_ >= 0)
        close(stopFd_);
}

std::optional<QString> X11SelectionThread::plainText(const std::optional<Pasteboard::Item> &item) {
    if (!item || !item->contains(QStringLiteral("text/plain")))
        return std::nullopt;
    return QString::fromUtf8(item->value(QStringLiteral("text/plain")));
}

void X11SelectionThread::read(const QByteArray &selection, Contents contents, Done done) {
    const quint64 id = ++nextId_;
    waiting_.emplace(id, Waiting{selection, std::move(done)});
    {
        const std::lock_guard lock(mutex_);
        requests_.push_back({id, selection, contents});
    }
    posted_.notify_one();
}

void X11SelectionThread::run() {
    X11SelectionTransfer transfer(connection_, stopFd_, answerLimit);
    for (;;) {
        Request request;
        {
            std::unique_lock lock(mutex_);
            posted_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            if (stopping_)
                return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        const std::optional<Pasteboard::Item> item =
            transfer.read(request.selection, request.contents);
        QMetaObject::invokeMethod(
            this, [this, id = request.id, item] { finish(id, item); }, Qt::QueuedConnection);
    }
}

void X11SelectionThread::finish(quint64 id, const std::optional<Pasteboard::Item> &item) {
    const auto found = waiting_.find(id);
    if (found == waiting_.end())
        return;
    const Waiting waiting = std::move(found->second);
    waiting_.erase(found);
    if (!item)
        qCInfo(lcSelection, "The owner of %s did not answer within %lld ms; going on without it",
               waiting.selection.constData(), static_cast<long long>(answerLimit.count()));
    waiting.done(item);
}
