#pragma once

#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

// Watches a named pipe for a reader. Opening a pipe for reading waits for a writer, so code that
// opens one named as an icon would hang the test: this watch is that writer. It connects to any
// reader the pipe gets, notes it, and hangs up at once, which ends the reader's wait with an empty
// read; the test then fails on pipeWasOpened() instead of hanging.
class PipeReaderWatch {
public:
    explicit PipeReaderWatch(const QString &pipe)
        : path_(QFile::encodeName(pipe)), watcher_([this] { watch(); }) {}
    ~PipeReaderWatch() {
        done_ = true;
        watcher_.join();
    }
    PipeReaderWatch(const PipeReaderWatch &) = delete;
    PipeReaderWatch &operator=(const PipeReaderWatch &) = delete;

    bool pipeWasOpened() const { return opened_; }

private:
    void watch() {
        while (!done_) {
            // Without a reader this open fails at once (ENXIO) rather than waiting.
            const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                opened_ = true;
                ::close(writer);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    const QByteArray path_;
    std::atomic<bool> done_{false};
    std::atomic<bool> opened_{false};
    std::thread watcher_;
};
