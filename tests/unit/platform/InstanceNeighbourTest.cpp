#include "platform/linux/LocalInstanceServer.h"
#include "platform/linux/SingleInstance.h"
#include "support/AnotherUser.h"
#include "support/OrdinaryUser.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InstanceMessage secretLink() {
    return InstanceMessage::fromArguments({QStringLiteral("https://x.test/secret")},
                                          QStringLiteral("/home/someone/private"), {});
}

// An ordinary user's launch beside another local user who makes things in the shared temporary
// folder (sticky and open to all, as /tmp) and in any folder left open to them.
class InstanceNeighbourTest : public ::testing::Test {
protected:
    static constexpr const char *variables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};

    InstanceNeighbourTest() {
        for (const char *name : variables)
            saved_.append({name, qgetenv(name)});
    }
    ~InstanceNeighbourTest() override {
        releaseClaims();
        user_.reset();
        for (const auto &[name, value] : saved_)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    void SetUp() override {
        if (!AnotherUser::possible())
            GTEST_SKIP() << "only root can act as two other users";
        ASSERT_EQ(::chmod(QFile::encodeName(shared_.path()).constData(), 01777), 0);
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(shared_.path()));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome()));
    }

    // From here on the test is the ordinary user who owns everything in its home folder.
    void becomeTheUser() {
        user_.emplace(home_.path());
        ASSERT_TRUE(user_->ready()) << "cannot act as an ordinary user here";
    }

    SingleInstance::Startup start(const InstanceMessage &message, int waitMs = 1000) {
        SingleInstance::Startup startup = SingleInstance::start(message, waitMs);
        if (startup.claimDescriptor >= 0)
            claims_.append(startup.claimDescriptor);
        return startup;
    }
    // A later launch runs on its own thread while this one's event loop serves it.
    static SingleInstance::Startup startBeside(const InstanceMessage &message) {
        auto later =
            std::async(std::launch::async, [message] { return SingleInstance::start(message); });
        EXPECT_TRUE(waitUntil(
            [&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return later.get();
    }

    // Once the instance listens at `socketPath`, later launches hand their links to it.
    static void expectLaterLaunchesReach(const QString &socketPath) {
        LocalInstanceServer server;
        ASSERT_TRUE(server.listen(socketPath));
        EXPECT_EQ(startBeside(secretLink()).role, SingleInstance::Startup::Role::handedOff);
    }
    void releaseClaims() {
        for (int descriptor : std::as_const(claims_))
            ::close(descriptor);
        claims_.clear();
    }

    QString userTemporaryFolder() const {
        return shared_.filePath(QStringLiteral("vorlotap-%1").arg(OrdinaryUser::nobody));
    }
    QString cacheHome() const { return home_.filePath(QStringLiteral("cache")); }
    QString cacheFolder() const { return cacheHome() + QStringLiteral("/vorlotap-instance"); }

    // A folder made by root with `mode` and given to `owner`.
    static bool makeFolder(const QString &path, mode_t mode, uid_t owner) {
        const QByteArray encoded = QFile::encodeName(path);
        return ::mkdir(encoded.constData(), mode) == 0 && ::chmod(encoded.constData(), mode) == 0 &&
               ::lchown(encoded.constData(), owner, owner) == 0;
    }
    static mode_t modeOf(const QString &path) {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    QTemporaryDir home_;
    QTemporaryDir shared_;
    QList<std::pair<const char *, QByteArray>> saved_;
    QList<int> claims_;
    std::optional<OrdinaryUser> user_;
};

} // namespace

// The user's own instance folder in the temporary folder left open to all (by a careless script,
// or an older version), and another user listening on a socket planted in it. A launch looks
// there whether XDG_RUNTIME_DIR is fine or not: it refuses that socket, says so, and becomes the
// instance itself.
TEST_F(InstanceNeighbourTest, ALaunchHandsNothingToASocketAnotherUserListensOn) {
    const QString runtime = home_.filePath(QStringLiteral("runtime"));
    const QString openFolder = userTemporaryFolder();
    const struct {
        const char *what;
        bool runtimeFolder;
        QString instanceFolder; // where the launch becomes the instance
    } cases[] = {
        {"without a runtime folder", false, openFolder},
        {"with a runtime folder", true, runtime + QStringLiteral("/vorlotap")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        user_.reset();
        for (const QString &folder : {runtime, openFolder})
            ASSERT_TRUE(QDir(folder).removeRecursively());
        qunsetenv("XDG_RUNTIME_DIR");
        if (c.runtimeFolder) {
            ASSERT_TRUE(makeFolder(runtime, 0700, OrdinaryUser::nobody));
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        ASSERT_TRUE(makeFolder(openFolder, 0777, OrdinaryUser::nobody));
        const QString plantedPath = openFolder + QStringLiteral("/instance");
        AnotherUser::Listener planted(plantedPath);
        ASSERT_TRUE(planted.listening());
        becomeTheUser();

        const SingleInstance::Startup startup = start(secretLink());
        EXPECT_EQ(startup.role, SingleInstance::Startup::Role::primary)
            << startup.error.toStdString();
        EXPECT_EQ(startup.socketPath, c.instanceFolder + QStringLiteral("/instance"));
        EXPECT_EQ(startup.refusals.join(u'\n').toStdString(),
                  QStringLiteral("Did not hand over to %1: a program of another user listens there")
                      .arg(plantedPath)
                      .toStdString());
        EXPECT_EQ(planted.received(), QByteArray());
        EXPECT_EQ(modeOf(openFolder), mode_t(0700)) << "closed to others from now on";
        expectLaterLaunchesReach(startup.socketPath);
        releaseClaims();
    }
}

// A runtime folder another user could swap things in is passed over like an unset one; so is one
// that holds another user's instance folder.
TEST_F(InstanceNeighbourTest, AnUntrustworthyRuntimeFolderIsPassedOver) {
    const QString runtime = shared_.filePath(QStringLiteral("runtime"));
    const struct {
        const char *what;
        mode_t mode;
        uid_t owner;
        bool otherUsersInstanceFolder;
        QString reason;
    } cases[] = {
        {"another user's, open to all", 0777, AnotherUser::id, false,
         QStringLiteral("XDG_RUNTIME_DIR (%1) belongs to another user").arg(runtime)},
        {"another user's, closed to others", 0700, AnotherUser::id, false,
         QStringLiteral("XDG_RUNTIME_DIR (%1) belongs to another user").arg(runtime)},
        {"the user's own, open to others", 0755, OrdinaryUser::nobody, false,
         QStringLiteral("XDG_RUNTIME_DIR (%1) is open to other users").arg(runtime)},
        {"holding another user's instance folder", 0700, OrdinaryUser::nobody, true,
         QStringLiteral("%1/vorlotap belongs to another user").arg(runtime)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        user_.reset();
        ASSERT_TRUE(QDir(runtime).removeRecursively());
        ASSERT_TRUE(makeFolder(runtime, c.mode, c.owner));
        if (c.otherUsersInstanceFolder) {
            ASSERT_TRUE(makeFolder(runtime + QStringLiteral("/vorlotap"), 0777, AnotherUser::id));
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        becomeTheUser();

        const SingleInstance::Startup startup = start(secretLink());
        EXPECT_EQ(startup.role, SingleInstance::Startup::Role::primary)
            << startup.error.toStdString();
        EXPECT_EQ(startup.socketPath, userTemporaryFolder() + QStringLiteral("/instance"));
        EXPECT_TRUE(startup.notice.contains(c.reason)) << startup.notice.toStdString();
        EXPECT_TRUE(startup.notice.contains(userTemporaryFolder())) << startup.notice.toStdString();
        releaseClaims();
    }
}

// Another user makes the user's temporary instance folder first, as anything at all: every launch
// of the user goes on to a folder in its own cache folder instead, the same for each.
TEST_F(InstanceNeighbourTest, AnotherUserCannotTakeTheTemporaryInstanceFolder) {
    const QString taken = userTemporaryFolder();
    const QString theirs = shared_.filePath(QStringLiteral("theirs"));
    const struct {
        const char *what;
        std::function<bool()> make;
    } cases[] = {
        {"a folder", [&] { return makeFolder(taken, 0777, AnotherUser::id); }},
        {"a file",
         [&] {
             QFile file(taken);
             return file.open(QIODevice::WriteOnly) && AnotherUser::owns(taken);
         }},
        {"a named pipe",
         [&] {
             return ::mkfifo(QFile::encodeName(taken).constData(), 0666) == 0 &&
                    AnotherUser::owns(taken);
         }},
        {"a symbolic link to a folder of theirs",
         [&] {
             return makeFolder(theirs, 0777, AnotherUser::id) && QFile::link(theirs, taken) &&
                    AnotherUser::owns(taken);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        user_.reset();
        ::unlink(QFile::encodeName(taken).constData());
        ASSERT_TRUE(QDir(taken).removeRecursively());
        ASSERT_TRUE(QDir(theirs).removeRecursively());
        ASSERT_TRUE(QDir(cacheFolder()).removeRecursively());
        ASSERT_TRUE(c.make());
        becomeTheUser();

        const SingleInstance::Startup startup = start(secretLink());
        ASSERT_EQ(startup.role, SingleInstance::Startup::Role::primary)
            << startup.error.toStdString();
        EXPECT_EQ(startup.socketPath, cacheFolder() + QStringLiteral("/instance"));
        EXPECT_TRUE(startup.notice.contains(taken)) << startup.notice.toStdString();
        EXPECT_TRUE(startup.notice.contains(cacheFolder())) << startup.notice.toStdString();
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(cacheFolder()).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_uid, ::getuid());
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(QDir(theirs).isEmpty()) << "nothing made in the other user's folder";

        expectLaterLaunchesReach(startup.socketPath);
        releaseClaims();
    }
}
