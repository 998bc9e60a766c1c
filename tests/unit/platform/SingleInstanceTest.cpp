#include "platform/linux/SingleInstance.h"
#include "platform/linux/InstanceSocketWatch.h"
#include "platform/linux/LocalInstanceServer.h"
#include "platform/linux/ProcessLineage.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

InstanceMessage linksMessage(const QStringList &arguments) {
    return InstanceMessage::fromArguments(arguments, QStringLiteral("/home/someone"), {});
}

// A private XDG_RUNTIME_DIR for each test; the instance folder is created inside it. The folders
// a launch falls back to are private to the test too.
class SingleInstanceTest : public ::testing::Test {
protected:
    static constexpr const char *variables[] = {"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};

    SingleInstanceTest() {
        for (const char *name : variables)
            previous_.append({name, qgetenv(name)});
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
        qputenv("TMPDIR", temporary_.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
    }
    ~SingleInstanceTest() override {
        for (int descriptor : claims_)
            close(descriptor);
        for (const auto &[name, value] : previous_)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    SingleInstance::Startup start(const InstanceMessage &message, int waitMs = 5000) {
        SingleInstance::Startup startup = SingleInstance::start(message, waitMs);
        if (startup.claimDescriptor >= 0)
            claims_.append(startup.claimDescriptor);
        return startup;
    }
    // A later launch runs on its own thread while this one's event loop serves it.
    SingleInstance::Startup startBeside(const InstanceMessage &message) {
        auto later =
            std::async(std::launch::async, [message] { return SingleInstance::start(message); });
        EXPECT_TRUE(waitUntil(
            [&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return later.get();
    }
    // The running instance: listening, its socket and claim watched.
    void startWatchedInstance() {
        const SingleInstance::Startup first = start(InstanceMessage{});
        ASSERT_EQ(first.role, SingleInstance::Startup::Role::primary);
        server_ = std::make_unique<LocalInstanceServer>();
        ASSERT_TRUE(server_->listen(first.socketPath));
        watch_ = std::make_unique<InstanceSocketWatch>(*server_, first.socketPath,
                                                       first.claimDescriptor);
        claims_.removeOne(first.claimDescriptor); // the watch owns it now
    }
    QString instanceFolder() const { return runtime_.filePath(QStringLiteral("vorlotap")); }
    QString temporaryFolder() const {
        return temporary_.filePath(QStringLiteral("vorlotap-%1").arg(getuid()));
    }

    QTemporaryDir runtime_;
    QTemporaryDir temporary_;
    QTemporaryDir cache_;
    QList<std::pair<const char *, QByteArray>> previous_;
    QList<int> claims_;
    std::unique_ptr<LocalInstanceServer> server_;
    std::unique_ptr<InstanceSocketWatch> watch_;
};

} // namespace

TEST(InstanceMessage, ReadsTheCommandLine) {
    const auto stdinText = [] { return QStringLiteral("see www.example.org"); };
    const QString cwd = QStringLiteral("/home/someone");

    EXPECT_EQ(InstanceMessage::fromArguments({}, cwd, stdinText).kind,
              InstanceMessage::Kind::reopen);

    const InstanceMessage text = InstanceMessage::fromArguments({"--text"}, cwd, stdinText);
    EXPECT_EQ(text.kind, InstanceMessage::Kind::text);
    EXPECT_EQ(text.text, stdinText());

    const InstanceMessage links =
        InstanceMessage::fromArguments({"https://a.example/x", "notes.webloc"}, cwd, stdinText);
    EXPECT_EQ(links.kind, InstanceMessage::Kind::links);
    EXPECT_EQ(links.arguments, (QStringList{"https://a.example/x", "notes.webloc"}));
    EXPECT_EQ(links.workingDirectory, cwd);

    const InstanceMessage dashes = InstanceMessage::fromArguments({"--", "--text"}, cwd, stdinText);
    EXPECT_EQ(dashes.kind, InstanceMessage::Kind::links);
    EXPECT_EQ(dashes.arguments, QStringList{"--text"});
}

TEST(InstanceMessage, SurvivesTheWireWhateverArrivesWhen) {
    InstanceMessage text;
    text.kind = InstanceMessage::Kind::text;
    text.text = QStringLiteral("ünïcode\ntext with https://example.org/");
    const InstanceMessage messages[] = {linksMessage({"https://a.example/x", "", "file name.url"}),
                                        text, InstanceMessage{}};
    for (const InstanceMessage &message : messages) {
        const QByteArray frame = message.encoded();
        for (qsizetype cut = 0; cut < frame.size(); ++cut)
            ASSERT_EQ(InstanceMessage::read(frame.left(cut)).state,
                      InstanceMessage::Read::State::incomplete);
        const InstanceMessage::Read read = InstanceMessage::read(frame + "next frame");
        ASSERT_EQ(read.state, InstanceMessage::Read::State::complete);
        EXPECT_EQ(*read.message, message);
        EXPECT_EQ(read.consumed, frame.size());
    }
}

TEST(InstanceMessage, RefusesMalformedFrames) {
    const QByteArray valid = linksMessage({"https://a.example/x"}).encoded();
    auto changed = [&](qsizetype at, char byte) {
        QByteArray frame = valid;
        frame[at] = byte;
        return frame;
    };
    QByteArray trailing = valid + "x";
    trailing[3] = char(trailing[3] + 1); // the length covers one byte no field accounts for
    const std::pair<const char *, QByteArray> cases[] = {
        {"other magic", changed(4, 'X')},
        {"other version", changed(8, 2)},
        {"unknown kind", changed(9, 'Z')},
        {"field count beyond the frame", changed(13, char(0x7F))},
        {"field length beyond the frame", changed(17, char(0x7F))},
        {"bytes after the last field", trailing},
        {"frame larger than allowed", QByteArray("\x7F\xFF\xFF\xFF", 4)},
    };
    for (const auto &[what, frame] : cases)
        EXPECT_EQ(InstanceMessage::read(frame).state, InstanceMessage::Read::State::invalid)
            << what;
}

TEST_F(SingleInstanceTest, ALaterLaunchHandsItsMessageToTheRunningInstance) {
    const SingleInstance::Startup first = start(InstanceMessage{});
    ASSERT_EQ(first.role, SingleInstance::Startup::Role::primary) << first.error.toStdString();
    LocalInstanceServer server;
    ASSERT_TRUE(server.listen(first.socketPath));
    QList<InstanceMessage> received;
    server.setMessageHandler([&](const InstanceMessage &message) { received.append(message); });

    const InstanceMessage message = linksMessage({"https://a.example/x"});
    EXPECT_EQ(startBeside(message).role, SingleInstance::Startup::Role::handedOff);
    EXPECT_EQ(received, QList<InstanceMessage>{message});
    // The launch that handed it over (this process), as the instance saw it.
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().senderLineage, processLineage(getpid()));

    struct stat folder {};
    ASSERT_EQ(stat(QFile::encodeName(instanceFolder()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
}

TEST_F(SingleInstanceTest, TwoLaunchesAtOnceGiveOneInstance) {
    const SingleInstance::Startup first = start(InstanceMessage{});
    ASSERT_EQ(first.role, SingleInstance::Startup::Role::primary);
    // The second launch finds the claim taken before the first one listens, and waits for it.
    const InstanceMessage message = linksMessage({"https://b.example/"});
    auto second =
        std::async(std::launch::async, [message] { return SingleInstance::start(message); });
    QList<InstanceMessage> received;
    LocalInstanceServer server;
    server.setMessageHandler([&](const InstanceMessage &m) { received.append(m); });
    QThread::msleep(50);
    ASSERT_TRUE(server.listen(first.socketPath));
    ASSERT_TRUE(waitUntil(
        [&] { return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(second.get().role, SingleInstance::Startup::Role::handedOff);
    EXPECT_EQ(received, QList<InstanceMessage>{message});
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashIsReplaced) {
    // A socket file nobody listens on, as a crashed instance leaves it.
    ASSERT_FALSE(SingleInstance::runtimeDirectory().isEmpty());
    const QByteArray path = QFile::encodeName(instanceFolder() + QStringLiteral("/instance"));
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(stale, 1), 0);
    close(stale);

    const SingleInstance::Startup startup = start(linksMessage({"https://a.example/"}), 200);
    ASSERT_EQ(startup.role, SingleInstance::Startup::Role::primary);
    LocalInstanceServer server;
    EXPECT_TRUE(server.listen(startup.socketPath));
}

TEST_F(SingleInstanceTest, AClaimHeldWithoutAnswerIsReportedNotWaitedForever) {
    ASSERT_EQ(start(InstanceMessage{}).role, SingleInstance::Startup::Role::primary);
    const SingleInstance::Startup second = start(InstanceMessage{}, 100);
    EXPECT_EQ(second.role, SingleInstance::Startup::Role::failed);
    EXPECT_FALSE(second.error.isEmpty());
}

TEST_F(SingleInstanceTest, AnInstanceThatNeverReadsIsNotWaitedForeverEvenForALongText) {
    // A frozen instance: its socket listens, but nothing accepts or reads.
    ASSERT_FALSE(SingleInstance::runtimeDirectory().isEmpty());
    const QString socketPath = instanceFolder() + QStringLiteral("/instance");
    const QByteArray path = QFile::encodeName(socketPath);
    const int frozen = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(frozen, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(frozen, 4), 0);
    InstanceMessage longText;
    longText.kind = InstanceMessage::Kind::text;
    longText.text = QString(4 * 1024 * 1024, QLatin1Char('x'));

    const struct {
        const char *what;
        InstanceMessage message;
        // A message that went over whole may still be read once the instance wakes up.
        SingleInstance::Delivery delivery;
    } cases[] = {
        {"a link fits the socket's buffer", linksMessage({"https://a.example/"}),
         SingleInstance::Delivery::unanswered},
        {"a long text does not", longText, SingleInstance::Delivery::unreachable},
    };
    for (const auto &c : cases) {
        auto delivery = std::async(std::launch::async, [&] {
            return SingleInstance::deliver(socketPath, c.message, 100);
        });
        // Only a guard against hanging the test run: closing the socket frees a stuck sender.
        const bool ended = delivery.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!ended)
            close(frozen);
        ASSERT_TRUE(ended) << c.what;
        EXPECT_EQ(delivery.get(), c.delivery) << c.what;
    }
    close(frozen);
}

// An instance that quits reads a message and hangs up without confirming it: it never acted on
// it. The launch then waits for the claim and becomes the next instance, which routes the link;
// it does not report a link that "may still open" and never will.
TEST_F(SingleInstanceTest, ALaunchThatAQuittingInstanceHangsUpOnBecomesTheNextInstance) {
    const SingleInstance::Startup quitting = start(InstanceMessage{});
    ASSERT_EQ(quitting.role, SingleInstance::Startup::Role::primary);
    const QByteArray path = QFile::encodeName(quitting.socketPath);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);

    const InstanceMessage message = linksMessage({"https://a.example/"});
    auto later =
        std::async(std::launch::async, [message] { return SingleInstance::start(message); });
    pollfd incoming{listener, POLLIN, 0};
    ASSERT_EQ(poll(&incoming, 1, patientTimeoutMs), 1);
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    QByteArray received;
    const qsizetype whole = message.encoded().size();
    char buffer[4096];
    while (received.size() < whole) {
        const ssize_t n = recv(peer, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        received.append(buffer, n);
    }
    close(peer);
    close(listener);
    unlink(path.constData());
    close(quitting.claimDescriptor);
    claims_.removeOne(quitting.claimDescriptor);

    ASSERT_EQ(later.wait_for(std::chrono::milliseconds(patientTimeoutMs)),
              std::future_status::ready);
    const SingleInstance::Startup next = later.get();
    if (next.claimDescriptor >= 0)
        claims_.append(next.claimDescriptor);
    EXPECT_EQ(next.role, SingleInstance::Startup::Role::primary) << next.error.toStdString();
}

TEST_F(SingleInstanceTest, AnInstanceWhoseLockFileWasReplacedAndClaimedGivesWay) {
    ASSERT_NO_FATAL_FAILURE(startWatchedInstance());
    InstanceSocketWatch &watch = *watch_;
    bool lost = false;
    QObject::connect(&watch, &InstanceSocketWatch::claimLost, [&] { lost = true; });

    // A cleaner deletes the folder, and a launch claims a new lock file before the instance
    // notices: that launch is the instance now.
    ASSERT_TRUE(QDir(instanceFolder()).removeRecursively());
    ASSERT_EQ(start(InstanceMessage{}, 100).role, SingleInstance::Startup::Role::primary);
    EXPECT_TRUE(waitUntil([&] { return lost; }));
    EXPECT_EQ(watch.claimDescriptor(), -1);
}

TEST(ReadStandardInput, BinaryInputStillFitsOneFrame) {
    // Undecodable bytes grow threefold once decoded; the text must still reach the instance.
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(pipeEnds[0], STDIN_FILENO), STDIN_FILENO);
    close(pipeEnds[0]);
    auto writer = std::async(std::launch::async, [writeEnd = pipeEnds[1]] {
        const QByteArray binary(8 * 1024 * 1024, '\xFF');
        for (qsizetype written = 0; written < binary.size();) {
            const ssize_t n =
                write(writeEnd, binary.constData() + written, size_t(binary.size() - written));
            if (n <= 0)
                break;
            written += n;
        }
        close(writeEnd);
    });
    const InstanceMessage message = InstanceMessage::fromArguments(
        {QStringLiteral("--text")}, QString(), &SingleInstance::readStandardInput);
    writer.wait();
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);

    EXPECT_FALSE(message.text.isEmpty());
    const InstanceMessage::Read read = InstanceMessage::read(message.encoded());
    EXPECT_EQ(read.state, InstanceMessage::Read::State::complete);
}

TEST_F(SingleInstanceTest, KeepsTheSocketFolderPrivate) {
    const QByteArray folder = QFile::encodeName(instanceFolder());
    ASSERT_EQ(mkdir(folder.constData(), 0755), 0);
    EXPECT_FALSE(SingleInstance::runtimeDirectory().isEmpty());
    struct stat info {};
    ASSERT_EQ(stat(folder.constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u); // tightened, since it is the user's own

    ASSERT_EQ(rmdir(folder.constData()), 0);
    QTemporaryDir elsewhere;
    ASSERT_EQ(symlink(QFile::encodeName(elsewhere.path()).constData(), folder.constData()), 0);
    // A link in its place is never followed: the launch goes on to the next private folder.
    QString reason;
    EXPECT_EQ(SingleInstance::runtimeDirectory(nullptr, &reason), temporaryFolder());
    EXPECT_TRUE(reason.contains(instanceFolder())) << reason.toStdString();
    const SingleInstance::Startup startup = start(InstanceMessage{});
    EXPECT_EQ(startup.role, SingleInstance::Startup::Role::primary);
    EXPECT_EQ(startup.socketPath, temporaryFolder() + QStringLiteral("/instance"));
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

// Something that is not a lock file where one belongs: no launch blocks on it, follows it or
// locks it, and the launch claims the instance in the next private folder.
TEST_F(SingleInstanceTest, ALaunchNeverWaitsOnWhatIsInPlaceOfTheLockFile) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    const struct {
        const char *what;
        QString folder;
        std::function<bool(const QByteArray &lock)> make;
        QString expectedFolder; // where the launch claims the instance
    } cases[] = {
        {"a named pipe in the runtime folder", instanceFolder(),
         [](const QByteArray &lock) { return mkfifo(lock.constData(), 0600) == 0; },
         temporaryFolder()},
        // Where a launch looks for an instance that started while XDG_RUNTIME_DIR was unusable.
        {"a named pipe in the temporary folder", temporaryFolder(),
         [](const QByteArray &lock) { return mkfifo(lock.constData(), 0600) == 0; },
         instanceFolder()},
        {"a link to a file elsewhere", instanceFolder(),
         [&](const QByteArray &lock) {
             return symlink(QFile::encodeName(target).constData(), lock.constData()) == 0;
         },
         temporaryFolder()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(instanceFolder()).removeRecursively());
        ASSERT_TRUE(QDir(temporaryFolder()).removeRecursively());
        ASSERT_TRUE(SingleInstance::makePrivateFolder(c.folder));
        const QByteArray lock = QFile::encodeName(c.folder + QStringLiteral("/instance.lock"));
        ASSERT_TRUE(c.make(lock));

        auto launch = std::async(std::launch::async,
                                 [] { return SingleInstance::start(InstanceMessage{}, 1000); });
        // Only a guard against hanging the test run: a writer frees a launch stuck opening the
        // named pipe.
        const bool ended = launch.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!ended)
            close(open(lock.constData(), O_WRONLY | O_NONBLOCK));
        ASSERT_TRUE(ended) << "the launch blocked";
        const SingleInstance::Startup startup = launch.get();
        if (startup.claimDescriptor >= 0)
            claims_.append(startup.claimDescriptor);
        EXPECT_EQ(startup.role, SingleInstance::Startup::Role::primary)
            << startup.error.toStdString();
        EXPECT_EQ(startup.socketPath, c.expectedFolder + QStringLiteral("/instance"));
        EXPECT_FALSE(QFile::exists(target)) << "the link was followed";
        for (int descriptor : std::as_const(claims_))
            close(descriptor);
        claims_.clear();
    }
}

// The running instance's folder moved away whole: the instance makes it again at its path and
// listens there, and the next launch hands over to it rather than becoming a second instance.
TEST_F(SingleInstanceTest, AnInstanceWhoseFolderWasMovedAwayListensAgainWhereItWas) {
    ASSERT_NO_FATAL_FAILURE(startWatchedInstance());
    LocalInstanceServer &server = *server_;
    InstanceSocketWatch &watch = *watch_;
    QList<InstanceMessage> received;
    server.setMessageHandler([&](const InstanceMessage &message) { received.append(message); });
    bool lost = false;
    QObject::connect(&watch, &InstanceSocketWatch::claimLost, [&] { lost = true; });

    const QString moved = runtime_.filePath(QStringLiteral("elsewhere"));
    ASSERT_EQ(std::rename(QFile::encodeName(instanceFolder()).constData(),
                          QFile::encodeName(moved).constData()),
              0);
    const QByteArray lock = QFile::encodeName(instanceFolder() + QStringLiteral("/instance.lock"));
    EXPECT_TRUE(
        waitUntil([&] { return server.ownsSocketFile() && access(lock.constData(), F_OK) == 0; }));
    const InstanceMessage message = linksMessage({"https://a.example/after-the-move"});
    EXPECT_EQ(startBeside(message).role, SingleInstance::Startup::Role::handedOff);
    EXPECT_EQ(received, QList<InstanceMessage>{message});
    EXPECT_FALSE(lost);
    EXPECT_GE(watch.claimDescriptor(), 0);
}

TEST_F(SingleInstanceTest, AMalformedMessageIsDroppedAndTheServerGoesOn) {
    const SingleInstance::Startup first = start(InstanceMessage{});
    LocalInstanceServer server;
    ASSERT_TRUE(server.listen(first.socketPath));
    QList<InstanceMessage> received;
    server.setMessageHandler([&](const InstanceMessage &message) { received.append(message); });

    QLocalSocket garbage;
    garbage.connectToServer(first.socketPath);
    ASSERT_TRUE(garbage.waitForConnected(2000));
    garbage.write(QByteArray("\x00\x00\x00\x05"
                             "XXXXX",
                             9));
    ASSERT_TRUE(waitUntil([&] { return garbage.state() == QLocalSocket::UnconnectedState; }));

    const InstanceMessage message = linksMessage({"https://c.example/"});
    EXPECT_EQ(startBeside(message).role, SingleInstance::Startup::Role::handedOff);
    EXPECT_EQ(received, QList<InstanceMessage>{message});
}
