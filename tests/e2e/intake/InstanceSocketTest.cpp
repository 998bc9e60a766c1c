#include "IntakeFixture.h"
#include "support/AnotherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A socket file that nobody listens on, as another program could leave it at the path.
bool bindDeadSocket(const QString &path) {
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int descriptor = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(descriptor);
    return bound;
}

} // namespace

TEST_F(IntakeTest, ALostSocketIsMadeAgainSoLaterLinksStillOpen) {
    start();
    const QString folder = vorlotap->runtimeDir() + QStringLiteral("/vorlotap");
    const QString socket = folder + QStringLiteral("/instance");
    const QString replacement = folder + QStringLiteral("/replacement");
    const QByteArray socketEncoded = QFile::encodeName(socket);
    const QByteArray replacementEncoded = QFile::encodeName(replacement);
    const char *socketPath = socketEncoded.constData();
    const char *replacementPath = replacementEncoded.constData();
    const struct {
        const char *what;
        std::function<bool()> lose;
        // A launch that comes before the instance has made its folder again would claim a new
        // lock of its own; the instance does that within moments.
        bool awaitTheSocket;
    } cases[] = {
        {"the socket is deleted", [&] { return QFile::remove(socket); }, false},
        // Replaced in one step: the instance could listen again between a removal and a new file.
        {"a dead socket replaces it",
         [&] {
             return bindDeadSocket(replacement) && std::rename(replacementPath, socketPath) == 0;
         },
         false},
        // Moved away first, so that the instance making it again cannot get in the way.
        {"its whole folder is deleted",
         [&] {
             const QString gone = folder + QStringLiteral(".gone");
             return QDir().rename(folder, gone) && QDir(gone).removeRecursively();
         },
         true},
        {"its whole folder is moved elsewhere",
         [&] { return QDir().rename(folder, folder + QStringLiteral(".moved")); }, true},
        {"the new folder is deleted too",
         [&] {
             const QString gone = folder + QStringLiteral(".gone-again");
             return QDir().rename(folder, gone) && QDir(gone).removeRecursively();
         },
         true},
    };
    int sent = 0;
    for (const auto &c : cases) {
        ASSERT_TRUE(c.lose()) << c.what;
        if (c.awaitTheSocket) {
            ASSERT_TRUE(waitUntil([&] { return QFileInfo(socket).exists(); })) << c.what;
        }
        const QString link = QStringLiteral("https://rule.example/%1").arg(++sent);
        const auto handOff = vorlotap->send({link});
        EXPECT_EQ(handOff.exitCode, 0) << c.what << ": " << handOff.output.toStdString();
        EXPECT_EQ(browsers.waitForLaunches(sent).value(sent - 1), firefox(link)) << c.what;
    }
    EXPECT_TRUE(vorlotap->isRunning());
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(IntakeTest, WhatIsInTheWayOfTheSocketIsNamedAndKept) {
    const QString folder = vorlotap->runtimeDir() + QStringLiteral("/vorlotap");
    const QString socket = folder + QStringLiteral("/instance");
    const QByteArray notes = "the user's own notes\n";
    const auto writeNotes = [&](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(notes) == notes.size();
    };
    const auto notesAt = [&](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const struct {
        const char *what;
        bool whileRunning; // else before the start
        std::function<bool()> putInTheWay;
        QString named;
        std::function<bool()> kept;
    } cases[] = {
        {"a folder", false, [&] { return QDir().mkpath(socket); },
         QStringLiteral(" is a folder, not a socket"), [&] { return QFileInfo(socket).isDir(); }},
        {"a file", false, [&] { return writeNotes(socket); },
         QStringLiteral(" is a file, not a socket"), [&] { return notesAt(socket) == notes; }},
        // Written beside it and renamed over it, in one step.
        {"a file in place of the running instance's socket", true,
         [&] {
             const QString aside = folder + QStringLiteral("/aside");
             return writeNotes(aside) && std::rename(QFile::encodeName(aside).constData(),
                                                     QFile::encodeName(socket).constData()) == 0;
         },
         QStringLiteral(" is a file, not a socket"), [&] { return notesAt(socket) == notes; }},
    };
    int sent = 0;
    for (const auto &c : cases) {
        ASSERT_TRUE(QDir().mkpath(folder));
        if (!c.whileRunning) {
            ASSERT_TRUE(c.putInTheWay()) << c.what;
        }
        ASSERT_TRUE(vorlotap->start()) << c.what;
        ASSERT_TRUE(vorlotap->waitUntilReady()) << c.what;
        if (c.whileRunning) {
            ASSERT_TRUE(c.putInTheWay()) << c.what;
        }

        const QString named =
            QStringLiteral("Later launches cannot reach this one: ") + socket + c.named;
        EXPECT_TRUE(vorlotap->waitForLog(named)) << c.what << "\n"
                                                 << vorlotap->logSinceStart().toStdString();
        EXPECT_FALSE(vorlotap->logSinceStart().contains(QStringLiteral("Unknown error"))) << c.what;
        EXPECT_TRUE(c.kept()) << c.what;
        if (c.whileRunning) {
            EXPECT_EQ(vorlotap->stop(), 0) << c.what;
            EXPECT_TRUE(c.kept()) << c.what << ", after quitting";
            ASSERT_TRUE(vorlotap->start()) << c.what;
            ASSERT_TRUE(vorlotap->waitUntilReady()) << c.what;
        }

        // Once the user clears the way, the instance listens there again.
        ASSERT_TRUE(QFileInfo(socket).isDir() ? QDir(socket).removeRecursively()
                                              : QFile::remove(socket))
            << c.what;
        ASSERT_TRUE(waitUntil([&] {
            struct stat info {};
            return lstat(QFile::encodeName(socket).constData(), &info) == 0 &&
                   S_ISSOCK(info.st_mode);
        })) << c.what;
        const QString link = QStringLiteral("https://rule.example/%1").arg(++sent);
        const auto handOff = vorlotap->send({link});
        EXPECT_EQ(handOff.exitCode, 0) << c.what << ": " << handOff.output.toStdString();
        EXPECT_EQ(browsers.waitForLaunches(sent).value(sent - 1), firefox(link)) << c.what;
        EXPECT_EQ(vorlotap->stop(), 0) << c.what;
    }
}

TEST_F(IntakeTest, AFrozenInstanceIsGivenUpOnWithAMessageThatTheLinkMayStillOpen) {
    start();
    const pid_t instance = pid_t(vorlotap->pid());
    ASSERT_EQ(::kill(instance, SIGSTOP), 0);
    const QString link = QStringLiteral("https://rule.example/frozen");
    const auto handOff = vorlotap->send({link});
    ::kill(instance, SIGCONT);

    EXPECT_TRUE(handOff.finished) << "the launch waited for ever";
    EXPECT_EQ(handOff.exitCode, 1);
    EXPECT_TRUE(handOff.output.contains("the link was handed over and may still open"))
        << handOff.output.toStdString();
    // Once the instance runs again, it takes the link that was handed over.
    EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{firefox(link)});
}

TEST_F(IntakeTest, WhyLaterLaunchesCannotReachTheInstanceIsSaidOnce) {
    const QString folder = vorlotap->runtimeDir() + QStringLiteral("/vorlotap");
    const QString socket = folder + QStringLiteral("/instance");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile inTheWay(socket);
    ASSERT_TRUE(inTheWay.open(QIODevice::WriteOnly));
    inTheWay.close();
    start();
    const QString line = QStringLiteral("Later launches cannot reach this one: ") + socket +
                         QStringLiteral(" is a file, not a socket");
    ASSERT_TRUE(vorlotap->waitForLog(line));

    // The instance checks its folder again on every change to it, and closes it to others.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther));
    ASSERT_TRUE(waitUntil([&] {
        struct stat info {};
        return stat(QFile::encodeName(folder).constData(), &info) == 0 &&
               (info.st_mode & 0777) == 0700;
    }));
    EXPECT_EQ(vorlotap->logSinceStart().count(line), 1) << vorlotap->logSinceStart().toStdString();
}

// The user's own instance folder in the temporary folder, where a launch also looks, left open to
// all; another user listens on a socket planted in it. The launch hands that user nothing, says
// so, and becomes the instance.
TEST_F(IntakeTest, ALaunchHandsNoLinkToAnotherUsersSocket) {
    if (!AnotherUser::possible())
        GTEST_SKIP() << "only root can act as another user";
    QTemporaryDir shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    vorlotap->setEnvironmentValue(QStringLiteral("TMPDIR"), shared.path());
    const QString folder = shared.filePath(QStringLiteral("vorlotap-%1").arg(::getuid()));
    const QString socket = folder + QStringLiteral("/instance");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    AnotherUser::Listener planted(socket);
    ASSERT_TRUE(planted.listening());

    const QString link = QStringLiteral("https://rule.example/secret");
    ASSERT_TRUE(vorlotap->start({link}));
    EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{firefox(link)});
    EXPECT_TRUE(vorlotap->waitForLog(
        QStringLiteral("Did not hand over to %1: a program of another user listens there")
            .arg(socket)))
        << vorlotap->logSinceStart().toStdString();
    EXPECT_EQ(planted.received(), QByteArray());
    // Later launches reach the instance, which took the socket's place.
    const QString later = QStringLiteral("https://rule.example/later");
    const auto handOff = vorlotap->send({later});
    EXPECT_EQ(handOff.exitCode, 0) << handOff.output.toStdString();
    EXPECT_EQ(browsers.waitForLaunches(2).value(1), firefox(later));
}
