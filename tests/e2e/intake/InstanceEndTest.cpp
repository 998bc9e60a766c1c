#include "IntakeFixture.h"

#include "platform/InstanceMessage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString pickedLink = QStringLiteral("https://picked.example/");
const QString ruleLink = QStringLiteral("https://rule.example/behind");

StandInLaunch chrome(const QString &link) {
    return {QStringLiteral("google-chrome"), {link}};
}

// Plays the running instance in a runtime folder of its own: holds the claim there and listens on
// the socket, and answers each launch as the test says.
class StandInInstance {
public:
    ~StandInInstance() { leave(); }

    // Makes `folder` (private) and claims the instance and listens there.
    bool settleIn(const QString &folder) {
        folder_ = folder;
        if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0)
            return false;
        lock_ = open(QFile::encodeName(folder + QStringLiteral("/instance.lock")).constData(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock_ < 0 || flock(lock_, LOCK_EX | LOCK_NB) != 0)
            return false;
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/instance"));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        return listener_ >= 0 &&
               bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
               ::listen(listener_, 8) == 0;
    }

    // Takes the next launch's connection and hangs up at once, as an instance that is quitting
    // does. False when none comes.
    bool hangUpOnNext() {
        const int peer = nextPeer();
        if (peer < 0)
            return false;
        close(peer);
        return true;
    }

    // Reads the next launch's whole message and confirms it, once `beforeConfirming` has run.
    std::optional<InstanceMessage>
    takeNextMessage(const std::function<void()> &beforeConfirming = {}) {
        const int peer = nextPeer();
        if (peer < 0)
            return std::nullopt;
        QByteArray buffer;
        std::optional<InstanceMessage> message;
        while (!message && waitForInput(peer)) {
            char chunk[4096];
            const ssize_t n = recv(peer, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            buffer.append(chunk, n);
            const InstanceMessage::Read read = InstanceMessage::read(buffer);
            if (read.state == InstanceMessage::Read::State::invalid)
                break;
            message = read.message;
        }
        if (message && beforeConfirming)
            beforeConfirming();
        if (message)
            send(peer, "K", 1, MSG_NOSIGNAL);
        close(peer);
        return message;
    }

    // Stops listening, removes the socket and lets the claim go.
    void leave() {
        if (listener_ >= 0) {
            close(listener_);
            unlink(QFile::encodeName(folder_ + QStringLiteral("/instance")).constData());
        }
        if (lock_ >= 0)
            close(lock_);
        listener_ = lock_ = -1;
    }

private:
    static bool waitForInput(int descriptor) {
        pollfd readable{descriptor, POLLIN, 0};
        return poll(&readable, 1, patientTimeoutMs) == 1;
    }

    int nextPeer() {
        return waitForInput(listener_) ? accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    }

    QString folder_;
    int lock_ = -1;
    int listener_ = -1;
};

// The instance's runtime folder is swapped for `replacement` in one step, and the old one,
// now at `replacement`'s path, is deleted, as a temporary-file cleaner might while another
// launch started.
bool swapFolders(const QString &folder, const QString &replacement) {
    return renameat2(AT_FDCWD, QFile::encodeName(folder).constData(), AT_FDCWD,
                     QFile::encodeName(replacement).constData(), RENAME_EXCHANGE) == 0 &&
           QDir(replacement).removeRecursively();
}

} // namespace

// A quit signal as Vorlotap starts, still in the hand-off: it is answered once Vorlotap can act,
// and the link it was started with, or the first link of the text it was given to read, goes where
// the fallback sends it (it would have shown the picker).
TEST_F(IntakeTest, ASignalAsItStartsIsLoggedAndItsLinkStillOpens) {
    const struct {
        const char *what;
        QStringList arguments;
        QByteArray standardInput;
    } launches[] = {
        {"a link", {pickedLink}, {}},
        {"text to read", {QStringLiteral("--text")}, "read " + pickedLink.toUtf8() + " today\n"},
    };
    for (const auto &launch : launches) {
        browsers.clearLaunches();
        // A running instance that hangs up on every launch keeps the launch in its hand-off.
        StandInInstance running;
        ASSERT_TRUE(running.settleIn(vorlotap->runtimeDir() + QStringLiteral("/vorlotap")));
        ASSERT_TRUE(vorlotap->start(launch.arguments, launch.standardInput)) << launch.what;
        ASSERT_TRUE(running.hangUpOnNext()) << launch.what << ": the launch never handed over";

        ASSERT_GT(vorlotap->pid(), 0);
        ASSERT_EQ(::kill(pid_t(vorlotap->pid()), SIGTERM), 0);
        ASSERT_TRUE(running.hangUpOnNext()) << launch.what << ": the signal ended the launch\n"
                                            << vorlotap->log().toStdString();
        running.leave();

        ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); })) << launch.what;
        EXPECT_EQ(vorlotap->stop(), 0) << launch.what;
        EXPECT_TRUE(vorlotap->logSinceStart().contains(
            QStringLiteral("info lifecycle: Quitting: SIGTERM received")))
            << launch.what << "\n"
            << vorlotap->log().toStdString();
        EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{chrome(pickedLink)})
            << launch.what;
        ASSERT_TRUE(QDir(vorlotap->runtimeDir() + QStringLiteral("/vorlotap")).removeRecursively());
    }
}

// A quit signal while a launch hands its link over: the hand-off ends first (the running instance
// has the link), and the launch says why it ends.
TEST_F(IntakeTest, ASignalDuringAHandOffLetsItEndAndIsSaid) {
    StandInInstance running;
    ASSERT_TRUE(running.settleIn(vorlotap->runtimeDir() + QStringLiteral("/vorlotap")));
    QProcess launch;
    launch.setProcessEnvironment(vorlotap->environment());
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.start(QStringLiteral(VORLOTAP_BINARY), {pickedLink});
    ASSERT_TRUE(launch.waitForStarted(patientTimeoutMs));

    const std::optional<InstanceMessage> handedOver = running.takeNextMessage([&] {
        ASSERT_GT(launch.processId(), 0);
        ASSERT_EQ(::kill(pid_t(launch.processId()), SIGTERM), 0);
    });
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->arguments, QStringList{pickedLink});
    ASSERT_TRUE(launch.waitForFinished(patientTimeoutMs));
    EXPECT_EQ(launch.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(launch.exitCode(), 0);
    EXPECT_EQ(launch.readAll(), QByteArray("vorlotap: SIGTERM received while handing over to the "
                                           "running Vorlotap; this launch ends\n"));
}

// The picker's link and the link waiting behind it are named in the log as the process ends.
TEST_F(IntakeTest, LinksLostWithTheDisplayAreNamed) {
    start();
    ASSERT_EQ(vorlotap->send({pickedLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowShown(); }));
    ASSERT_EQ(vorlotap->send({ruleLink}).exitCode, 0);

    xvfb.stop();

    ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); }));
    const QString log = vorlotap->log();
    for (const QString &place :
         {QStringLiteral("the link on the picker"), QStringLiteral("waiting link 1 of 1")})
        EXPECT_EQ(log.count(QStringLiteral("critical links: Lost with the X display: ") + place +
                            QStringLiteral(" (<private>)")),
                  1)
            << place.toStdString() << "\n"
            << log.toStdString();
}

// Another launch claimed the instance while this one's folder was gone: the links this one holds
// go to it, in order, before this one quits.
TEST_F(IntakeTest, LinksHeldWhenAnotherVorlotapTakesOverAreHandedToIt) {
    start();
    ASSERT_EQ(vorlotap->send({pickedLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowShown(); }));
    ASSERT_EQ(vorlotap->send({ruleLink}).exitCode, 0);

    const QString folder = vorlotap->runtimeDir() + QStringLiteral("/vorlotap");
    const QString next = folder + QStringLiteral(".next");
    StandInInstance other;
    ASSERT_TRUE(other.settleIn(next));
    ASSERT_TRUE(swapFolders(folder, next));

    const std::optional<InstanceMessage> handedOver = other.takeNextMessage();
    ASSERT_TRUE(handedOver) << vorlotap->log().toStdString();
    EXPECT_EQ(handedOver->kind, InstanceMessage::Kind::links);
    EXPECT_EQ(handedOver->arguments, (QStringList{pickedLink, ruleLink}));
    ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); }));
    EXPECT_EQ(vorlotap->stop(), 0);
    const QString log = vorlotap->log();
    for (const QString &place :
         {QStringLiteral("the link on the picker"), QStringLiteral("waiting link 1 of 1")})
        EXPECT_TRUE(log.contains(QStringLiteral("Handed over to the Vorlotap that took over: ") +
                                 place + QStringLiteral(" (<private>)")))
            << place.toStdString() << "\n"
            << log.toStdString();
    EXPECT_TRUE(browsers.launches().isEmpty()) << "nothing opens twice";
}

// The Vorlotap that took over starts while the old one still holds the hotkey (here: frozen until
// it is started). Once the old one has handed over its links and gone, the new one has the key.
TEST_F(IntakeTest, TheVorlotapThatTookOverHasTheLinksAndTheHotkeyOnceTheOldOneIsGone) {
    start();
    const QString active = QStringLiteral("Plain-text hotkey Ctrl+Alt+Space is active");
    ASSERT_TRUE(vorlotap->waitForLog(active));
    ASSERT_EQ(vorlotap->send({pickedLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return windowShown(); }));
    ASSERT_EQ(vorlotap->send({ruleLink}).exitCode, 0);

    const pid_t old = pid_t(vorlotap->pid());
    ASSERT_GT(old, 0);
    ASSERT_EQ(::kill(old, SIGSTOP), 0);
    const QString folder = vorlotap->runtimeDir() + QStringLiteral("/vorlotap");
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QProcess next;
    next.setProcessEnvironment(vorlotap->environment());
    next.setProcessChannelMode(QProcess::MergedChannels);
    next.start(QStringLiteral(VORLOTAP_BINARY));
    QByteArray output;
    const auto nextLogged = [&](const QString &text) {
        return waitUntil([&] {
                   output += next.readAll();
                   return output.contains(text.toUtf8()) || next.state() == QProcess::NotRunning;
               }) &&
               output.contains(text.toUtf8());
    };
    ASSERT_TRUE(nextLogged(QString::fromLatin1(VorlotapProcess::readyLogLine)))
        << output.toStdString();
    EXPECT_TRUE(output.contains("Couldn't register plain-text hotkey Ctrl+Alt+Space"))
        << output.toStdString();

    ASSERT_EQ(::kill(old, SIGCONT), 0);
    ASSERT_TRUE(waitUntil([&] { return !vorlotap->isRunning(); }));
    EXPECT_EQ(vorlotap->stop(), 0);
    EXPECT_TRUE(nextLogged(active)) << output.toStdString();

    // The new one shows the picker for the first link; the second waits behind it.
    ASSERT_TRUE(waitUntil([&] { return windowShown(); }));
    EXPECT_TRUE(browsers.launches().isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_EQ(browsers.waitForLaunches(1), QList<StandInLaunch>{firefox(ruleLink)});

    next.terminate();
    EXPECT_TRUE(next.waitForFinished(patientTimeoutMs));
}
