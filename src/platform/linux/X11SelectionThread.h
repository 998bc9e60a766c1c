#pragma once

#include "platform/Pasteboard.h"
#include "platform/linux/X11SelectionTransfer.h"

#include <QObject>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

// Reads other programs' selections on a thread and an X connection of its own, so that an owner
// that never answers holds up neither the event loop (links keep arriving, windows keep drawing)
// nor Qt's connection. The thread only talks X: requests reach it under a lock, and what it read
// comes back as a queued call on the main thread, where every callback stays. Unless given a
// display, it opens only when Qt runs on X11.
//
// Destroying it ends a wait for an owner at once and joins the thread; callbacks still waiting
// are dropped.
class X11SelectionThread : public QObject {
public:
    using Contents = X11SelectionTransfer::Contents;
    // What was read, by MIME type; none when the owner did not answer within `answerLimit`.
    using Done = std::function<void(const std::optional<Pasteboard::Item> &)>;

    static constexpr std::chrono::milliseconds answerLimit{1000};

    // `displayName` empty: the display Qt talks to, if Qt runs on X11.
    explicit X11SelectionThread(const QByteArray &displayName = {}, QObject *parent = nullptr);
    ~X11SelectionThread() override;

    // The "text/plain" of what was read, or none.
    static std::optional<QString> plainText(const std::optional<Pasteboard::Item> &item);

    bool isOpen() const { return thread_.joinable(); }
    // `selection` is "PRIMARY" or "CLIPBOARD"; `done` runs later on this object's thread.
    void read(const QByteArray &selection, Contents contents, Done done);

private:
    struct Request {
        quint64 id = 0;
        QByteArray selection;
        Contents contents = Contents::text;
    };
    struct Waiting {
        QByteArray selection;
        Done done;
    };

    void run();
    void finish(quint64 id, const std::optional<Pasteboard::Item> &item);

    // Main thread only.
    std::map<quint64, Waiting> waiting_;
    quint64 nextId_ = 0;

    // Shared with the thread, under the lock.
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Request> requests_;
    bool stopping_ = false;

    // Set before the thread starts and unchanged until it is joined; only the thread uses the
    // connection.
    xcb_connection_t *connection_ = nullptr;
    int stopFd_ = -1; // an eventfd written once, to end a wait for an owner
    std::thread thread_;
};
