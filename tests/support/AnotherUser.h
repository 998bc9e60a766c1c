#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// A second local user, who plays the hostile one against the user the test runs as (see
// OrdinaryUser.h). Only root can act as another user; as anyone else, `possible()` is false.
namespace AnotherUser {

constexpr uid_t id = 65533;

inline bool possible() {
    return ::geteuid() == 0;
}

// Makes `path` that user's, as if that user had made it.
inline bool owns(const QString &path) {
    return ::lchown(QFile::encodeName(path).constData(), id, id) == 0;
}

// A program of that user listening on a socket at `path`, open to anyone who can reach it, that
// reads whatever each connection sends. `received()` is all of it.
class Listener {
public:
    explicit Listener(const QString &path) {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(report_, O_CLOEXEC) != 0 ||
            ::pipe2(stop_, O_CLOEXEC) != 0)
            return;
        const QByteArray encoded = QFile::encodeName(path);
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            ::close(report_[0]);
            ::close(stop_[1]);
            serve(encoded, ready[1], report_[1], stop_[0]);
        }
        ::close(ready[1]);
        ::close(report_[1]);
        ::close(stop_[0]);
        char answer = 0;
        listening_ = child_ > 0 && ::read(ready[0], &answer, 1) == 1;
        ::close(ready[0]);
    }
    ~Listener() {
        stop();
        ::close(report_[0]);
    }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    bool listening() const { return listening_; }

    // Everything connections have sent, once the listener has stopped.
    QByteArray received() {
        stop();
        QByteArray bytes;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(report_[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        return bytes;
    }

private:
    // Serves until the test closes its end of `stop`. The test may no longer be root by then, and
    // could not end a process of another user.
    [[noreturn]] static void serve(const QByteArray &path, int ready, int report, int stop) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(),
                    std::min(size_t(path.size()), sizeof address.sun_path - 1));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setresgid(id, id, id) != 0 || ::setresuid(id, id, id) != 0 ||
            ::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 ||
            ::chmod(path.constData(), 0777) != 0 || ::listen(listener, 16) != 0)
            ::_exit(1);
        const char yes = 'L';
        [[maybe_unused]] const ssize_t told = ::write(ready, &yes, 1);
        int peer = -1;
        for (;;) {
            pollfd watched[] = {{stop, POLLIN, 0}, {peer >= 0 ? peer : listener, POLLIN, 0}};
            if (::poll(watched, 2, -1) < 0 || watched[0].revents != 0)
                ::_exit(0);
            if (peer < 0) {
                peer = ::accept(listener, nullptr, nullptr);
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(peer, buffer, sizeof buffer);
            if (n > 0) {
                [[maybe_unused]] const ssize_t passed = ::write(report, buffer, size_t(n));
            } else {
                ::close(peer);
                peer = -1;
            }
        }
    }

    void stop() {
        if (child_ <= 0)
            return;
        ::close(stop_[1]);
        ::waitpid(child_, nullptr, 0);
        child_ = -1;
    }

    pid_t child_ = -1;
    int report_[2] = {-1, -1};
    int stop_[2] = {-1, -1};
    bool listening_ = false;
};

} // namespace AnotherUser
