#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <csignal>
#include <memory>
#include <sys/resource.h>

// Ways a folder can refuse a write part way through, as a full disk does. A test runs its case
// under each way it can set up here.
class RefusedWrites {
public:
    virtual ~RefusedWrites() = default;
    // From now on, writing a file of a few hundred bytes or more in the folder fails.
    virtual void refuse() = 0;
    // Writes succeed again.
    virtual void allow() = 0;
    virtual const char *what() const = 0;
};

// A 256 kB tmpfs mounted over the folder and filled up: the write fails with ENOSPC. Mounting
// needs root, as on the CI machine; make() returns none elsewhere.
class FullTmpfs : public RefusedWrites {
public:
    static std::unique_ptr<FullTmpfs> make(const QString &folder) {
        QDir().mkpath(folder);
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=256k"), QStringLiteral("tmpfs"), folder}) != 0)
            return nullptr;
        return std::unique_ptr<FullTmpfs>(new FullTmpfs(folder));
    }
    ~FullTmpfs() override {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), folder_});
    }

    void refuse() override {
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, '\0');
        while (filler.write(block) == block.size()) {
        }
        // The last blocks of a tmpfs go in smaller pieces.
        while (filler.write(block.constData(), 1) == 1) {
        }
    }
    void allow() override { QFile::remove(fillerPath()); }
    const char *what() const override { return "a full tmpfs"; }

private:
    explicit FullTmpfs(const QString &folder) : folder_(folder) {}
    QString fillerPath() const { return folder_ + QStringLiteral("/filler"); }

    QString folder_;
};

// A file-size limit (`ulimit -f`) below the file's size: the write fails with EFBIG, as it does
// for the application, which ignores SIGXFSZ. Works for any user. Files up to `largest` bytes are
// still written.
class FileSizeLimit : public RefusedWrites {
public:
    explicit FileSizeLimit(rlim_t largest = 64) : largest_(largest) {
        ::getrlimit(RLIMIT_FSIZE, &original_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() override {
        allow();
        std::signal(SIGXFSZ, previousHandler_);
    }

    void refuse() override {
        rlimit limited = original_;
        limited.rlim_cur = largest_;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    void allow() override { ::setrlimit(RLIMIT_FSIZE, &original_); }
    const char *what() const override { return "a file-size limit"; }

private:
    rlim_t largest_;
    rlimit original_ = {};
    void (*previousHandler_)(int) = SIG_DFL;
};

// Every way this machine allows, for `folder`: the file-size limit always, a full tmpfs when the
// test may mount one.
inline std::vector<std::unique_ptr<RefusedWrites>> refusedWriteWays(const QString &folder) {
    std::vector<std::unique_ptr<RefusedWrites>> ways;
    ways.push_back(std::make_unique<FileSizeLimit>());
    if (auto tmpfs = FullTmpfs::make(folder))
        ways.push_back(std::move(tmpfs));
    return ways;
}
