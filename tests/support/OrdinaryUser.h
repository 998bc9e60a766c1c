#pragma once

#include <QDirIterator>
#include <QFile>
#include <QString>
#include <unistd.h>

// While it lives, the test process is an unprivileged user who owns `folder` and everything in
// it, so that permission bits bind it as they bind anyone. Root, as these tests run on CI,
// reads, writes and watches through any permission bits, and even asks access() in vain: a
// `chmod 000` refuses nothing to it. The real and effective ids become those of "nobody"; the
// saved ones stay root's, which keeps the way back open for the destructor. A process that is
// not root already is such a user, and nothing changes.
class OrdinaryUser {
public:
    static constexpr uid_t nobody = 65534;

    explicit OrdinaryUser(const QString &folder) : folder_(QFile::encodeName(folder)) {
        if (::geteuid() != 0)
            return;
        ownAll();
        switched_ = ::setresgid(nobody, nobody, 0) == 0 && ::setresuid(nobody, nobody, 0) == 0;
    }
    ~OrdinaryUser() {
        if (switched_) {
            [[maybe_unused]] const int user = ::setresuid(0, 0, 0);
            [[maybe_unused]] const int group = ::setresgid(0, 0, 0);
        }
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // Whether the process is bound by permission bits and may work in the folder.
    bool ready() const {
        return ::geteuid() != 0 && ::access(folder_.constData(), R_OK | W_OK | X_OK) == 0;
    }

private:
    void ownAll() const {
        [[maybe_unused]] int owned = ::lchown(folder_.constData(), nobody, nobody);
        QDirIterator entries(QFile::decodeName(folder_),
                             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        while (entries.hasNext())
            owned = ::lchown(QFile::encodeName(entries.next()).constData(), nobody, nobody);
    }

    QByteArray folder_;
    bool switched_ = false;
};
