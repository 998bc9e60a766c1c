#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

namespace {

QString loginEntryPath(const VorlotapProcess &vorlotap) {
    return vorlotap.configHome() + QStringLiteral("/autostart/vorlotap.desktop");
}

bool writeLoginEntry(const VorlotapProcess &vorlotap, const QByteArray &contents) {
    QDir().mkpath(QFileInfo(loginEntryPath(vorlotap)).absolutePath());
    QFile file(loginEntryPath(vorlotap));
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A configuration that asks to launch at login, and the first run completed.
void launchAtLoginAsked(VorlotapProcess &vorlotap) {
    AppConfig config = AppConfig::defaultConfig();
    config.launchAtLogin = true;
    vorlotap.writeConfig(*config.encodedData());
    vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    }

    XvfbServer xvfb;
};

TEST_F(LifecycleTest, QuitsCleanlyOnTerminationSignals) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        VorlotapProcess vorlotap(xvfb.display());
        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady()) << vorlotap.log().toStdString();
        ASSERT_EQ(::kill(pid_t(vorlotap.pid()), signal), 0);
        EXPECT_TRUE(waitUntil([&] { return !vorlotap.isRunning(); }));
        EXPECT_EQ(vorlotap.stop(), 0) << "signal " << signal << "\n"
                                      << vorlotap.log().toStdString();
    }
}

// Whatever ends it, the log's last word says why, at info level or above.
TEST_F(LifecycleTest, EveryEndLeavesItsReasonInTheLog) {
    const auto quitFromTheSettings = [](VorlotapProcess &vorlotap) {
        vorlotap.send({}); // a second launch opens the settings
        QByteArray window;
        EXPECT_TRUE(waitUntil([&] {
            window = vorlotap
                         .run(QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^Vorlotap Settings$")})
                         .output.trimmed();
            return !window.isEmpty();
        }));
        vorlotap.run(QStringLiteral("xdotool"),
                     {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                      QString::fromLatin1(window), QStringLiteral("key"),
                      QStringLiteral("ctrl+q")});
    };
    const auto sendSignal = [](int signal) {
        return [signal](VorlotapProcess &vorlotap) { ::kill(pid_t(vorlotap.pid()), signal); };
    };
    const struct {
        const char *what;
        std::function<void(VorlotapProcess &)> end;
        QString line;
    } cases[] = {
        {"SIGTERM", sendSignal(SIGTERM),
         QStringLiteral("info lifecycle: Quitting: SIGTERM received")},
        {"SIGHUP", sendSignal(SIGHUP), QStringLiteral("info lifecycle: Quitting: SIGHUP received")},
        {"SIGINT", sendSignal(SIGINT), QStringLiteral("info lifecycle: Quitting: SIGINT received")},
        {"SIGQUIT", sendSignal(SIGQUIT),
         QStringLiteral("info lifecycle: Quitting: SIGQUIT received")},
        {"Quit", quitFromTheSettings, QStringLiteral("info lifecycle: Quitting: Quit was chosen")},
        {"SIGSEGV", sendSignal(SIGSEGV),
         QStringLiteral("lifecycle: Vorlotap crashed: SIGSEGV (invalid memory access)")},
        {"SIGABRT", sendSignal(SIGABRT),
         QStringLiteral("lifecycle: Vorlotap crashed: SIGABRT (aborted)")},
    };
    for (const auto &c : cases) {
        VorlotapProcess vorlotap(xvfb.display());
        vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        ASSERT_TRUE(vorlotap.start()) << c.what;
        ASSERT_TRUE(vorlotap.waitUntilReady()) << c.what;
        c.end(vorlotap);
        EXPECT_TRUE(waitUntil([&] { return !vorlotap.isRunning(); })) << c.what;
        const QString log = vorlotap.log();
        EXPECT_TRUE(log.contains(c.line)) << c.what << "\n" << log.toStdString();
        EXPECT_EQ(log.count(QStringLiteral("lifecycle: ")), 1) << c.what << "\n"
                                                               << log.toStdString();
    }
}

// Vorlotap uses none of them: each is logged, and Vorlotap runs on until it is told to quit.
TEST_F(LifecycleTest, SignalsItDoesNotUseAreLoggedAndIgnored) {
    VorlotapProcess vorlotap(xvfb.display());
    vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
    ASSERT_TRUE(vorlotap.start());
    ASSERT_TRUE(vorlotap.waitUntilReady());
    const struct {
        int signal;
        QString line;
    } cases[] = {
        {SIGUSR1, QStringLiteral("info lifecycle: Ignoring SIGUSR1: Vorlotap does not use it")},
        {SIGUSR2, QStringLiteral("info lifecycle: Ignoring SIGUSR2: Vorlotap does not use it")},
        {SIGALRM, QStringLiteral("info lifecycle: Ignoring SIGALRM: Vorlotap does not use it")},
    };
    for (const auto &c : cases) {
        // A process that is gone has no id: kill(0) would hit the test itself.
        ASSERT_TRUE(vorlotap.isRunning()) << c.line.toStdString();
        ASSERT_EQ(::kill(pid_t(vorlotap.pid()), c.signal), 0);
        EXPECT_TRUE(vorlotap.waitForLog(c.line)) << c.line.toStdString() << "\n"
                                                 << vorlotap.log().toStdString();
    }
    EXPECT_EQ(vorlotap.stop(), 0);
    EXPECT_TRUE(vorlotap.log().contains(QStringLiteral("Quitting: SIGTERM received")))
        << vorlotap.log().toStdString();
}

// What whoever started Vorlotap set aside stays set aside: `nohup`, a script's background job.
// The signal that is not ignored still ends it in order.
TEST_F(LifecycleTest, ASignalIgnoredWhenItStartedStaysIgnored) {
    const QString binary = QStringLiteral(VORLOTAP_BINARY);
    const struct {
        const char *how;
        QString program;
        QStringList arguments;
        int ignored;
        QString ignoredName;
    } cases[] = {
        {"nohup vorlotap", QStringLiteral("nohup"), {binary}, SIGHUP, QStringLiteral("SIGHUP")},
        {"trap '' INT in a script",
         QStringLiteral("sh"),
         {QStringLiteral("-c"), QStringLiteral("trap '' INT; exec \"$0\""), binary},
         SIGINT,
         QStringLiteral("SIGINT")},
    };
    for (const auto &c : cases) {
        VorlotapProcess vorlotap(xvfb.display(), {}, c.program);
        vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        ASSERT_TRUE(vorlotap.start(c.arguments)) << c.how;
        ASSERT_TRUE(vorlotap.waitUntilReady()) << c.how;
        const pid_t pid = pid_t(vorlotap.pid());
        ASSERT_GT(pid, 0) << c.how;
        ASSERT_EQ(::kill(pid, c.ignored), 0);
        ASSERT_EQ(::kill(pid, SIGTERM), 0);
        EXPECT_TRUE(waitUntil([&] { return !vorlotap.isRunning(); })) << c.how;
        EXPECT_EQ(vorlotap.stop(), 0) << c.how;
        const QString log = vorlotap.log();
        EXPECT_TRUE(log.contains(QStringLiteral("info lifecycle: Quitting: SIGTERM received")))
            << c.how << "\n"
            << log.toStdString();
        EXPECT_FALSE(log.contains(c.ignoredName + QStringLiteral(" received")))
            << c.how << "\n"
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.ignoredName +
                                 QStringLiteral(" was ignored when Vorlotap started, and stays "
                                                "ignored")))
            << c.how << "\n"
            << log.toStdString();
    }
}

TEST(LifecycleDisplay, TheDisplayGoingAwayIsLogged) {
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    VorlotapProcess vorlotap(xvfb.display());
    vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
    ASSERT_TRUE(vorlotap.start());
    ASSERT_TRUE(vorlotap.waitUntilReady());

    const QString display = xvfb.display();
    xvfb.stop();

    EXPECT_TRUE(waitUntil([&] { return !vorlotap.isRunning(); }));
    // Whichever connection finds out first, Qt's or one of Vorlotap's own.
    const QString log = vorlotap.log();
    EXPECT_EQ(log.count(QStringLiteral("critical lifecycle: Quitting: the X display ") + display +
                        QStringLiteral(" went away")),
              1)
        << log.toStdString();
}

TEST(LifecycleWithoutDisplay, ALinkWithNoDisplayEndsWithOneClearLine) {
    const struct {
        const char *what;
        QString display;
    } cases[] = {
        {"no display named", QString()},
        {"a display nobody serves", QStringLiteral(":64999")},
    };
    for (const auto &c : cases) {
        VorlotapProcess vorlotap(c.display);
        const auto launch = vorlotap.send({QStringLiteral("https://example.org/")});
        ASSERT_TRUE(launch.finished) << c.what;
        EXPECT_EQ(launch.exitCode, 1) << c.what << ": " << launch.output.toStdString();
        EXPECT_TRUE(launch.output.startsWith("vorlotap: There is no display to show Vorlotap on"))
            << c.what << ": " << launch.output.toStdString();
        EXPECT_EQ(launch.output.count('\n'), 1) << c.what << ": " << launch.output.toStdString();
    }
}

TEST_F(LifecycleTest, HelpIsPrintedWithoutStartingOrReachingAnInstance) {
    VorlotapProcess vorlotap(xvfb.display());
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const auto help = vorlotap.send({option}, {}, 5000);
        ASSERT_TRUE(help.finished) << "the launch became the instance";
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.output.startsWith("Usage: vorlotap")) << help.output.toStdString();
    }

    ASSERT_TRUE(vorlotap.start());
    ASSERT_TRUE(vorlotap.waitUntilReady()) << vorlotap.log().toStdString();
    EXPECT_TRUE(vorlotap.send({QStringLiteral("--help")}).output.startsWith("Usage: vorlotap"));
    // A file named like the option still reaches the instance after "--".
    ASSERT_EQ(vorlotap.send({QStringLiteral("--"), QStringLiteral("--help")}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return vorlotap.log().count("Unparseable URL") == 1; }))
        << vorlotap.log().toStdString();
}

TEST_F(LifecycleTest, TheWelcomeWindowShowsUntilTheFirstRunIsCompleted) {
    VorlotapProcess vorlotap(xvfb.display());
    const auto welcomeShown = [&] {
        const auto found =
            vorlotap.run(QStringLiteral("xdotool"),
                         {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                          QStringLiteral("--name"), QStringLiteral("^Welcome to Vorlotap$")});
        return found.finished && found.exitCode == 0;
    };
    // Quitting closes the window, but that is not the user finishing the welcome.
    for (int launch = 0; launch < 2; ++launch) {
        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady());
        EXPECT_TRUE(waitUntil(welcomeShown)) << "launch " << launch;
        EXPECT_EQ(vorlotap.stop(), 0);
    }

    vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
    ASSERT_TRUE(vorlotap.start());
    ASSERT_TRUE(vorlotap.waitUntilReady());
    vorlotap.send({}); // a second launch brings up a window of its own: the settings
    ASSERT_TRUE(waitUntil([&] {
        return vorlotap
                   .run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QStringLiteral("^Vorlotap Settings$")})
                   .exitCode == 0;
    }));
    EXPECT_FALSE(welcomeShown());
}

TEST_F(LifecycleTest, TheWelcomeWindowWaitsForTheStartupNoticeToBeAnswered) {
    VorlotapProcess vorlotap(xvfb.display());
    vorlotap.writeConfig("{ \"targets\": 42 }");
    const auto shownWindow = [&](const QString &title) {
        const auto found = vorlotap.run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), u'^' + title + u'$'});
        return found.exitCode == 0 ? found.output.trimmed() : QByteArray();
    };
    ASSERT_TRUE(vorlotap.start());
    ASSERT_TRUE(vorlotap.waitUntilReady());
    ASSERT_TRUE(waitUntil([&] { return !shownWindow(QStringLiteral("Vorlotap")).isEmpty(); }))
        << "the notice";
    EXPECT_TRUE(shownWindow(QStringLiteral("Welcome to Vorlotap")).isEmpty());

    // "OK" is the notice's default button.
    const QString notice = QString::fromUtf8(shownWindow(QStringLiteral("Vorlotap")));
    ASSERT_EQ(vorlotap
                  .run(QStringLiteral("xdotool"),
                       {QStringLiteral("windowfocus"), QStringLiteral("--sync"), notice,
                        QStringLiteral("key"), QStringLiteral("Return")})
                  .exitCode,
              0);

    EXPECT_TRUE(
        waitUntil([&] { return !shownWindow(QStringLiteral("Welcome to Vorlotap")).isEmpty(); }));
    EXPECT_TRUE(shownWindow(QStringLiteral("Vorlotap")).isEmpty()) << "the notice is gone";
}

TEST_F(LifecycleTest, LaunchBringsTheLoginItemInLineWithTheConfiguration) {
    for (bool launchAtLogin : {true, false}) {
        VorlotapProcess vorlotap(xvfb.display());
        const QString entry = vorlotap.configHome() + QStringLiteral("/autostart/vorlotap.desktop");
        if (!launchAtLogin) {
            QDir().mkpath(QFileInfo(entry).absolutePath());
            QFile stale(entry);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap\n"
                        "X-Vorlotap-Autostart=true\n");
        }
        AppConfig config = AppConfig::defaultConfig();
        config.launchAtLogin = launchAtLogin;
        vorlotap.writeConfig(*config.encodedData());
        vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);

        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady());

        EXPECT_EQ(QFile::exists(entry), launchAtLogin) << "launchAtLogin " << launchAtLogin;
        if (launchAtLogin) {
            GDesktopAppInfo *info =
                g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
            ASSERT_NE(info, nullptr);
            EXPECT_STREQ(g_app_info_get_executable(G_APP_INFO(info)), VORLOTAP_BINARY);
            g_object_unref(info);
        }
    }
}

TEST_F(LifecycleTest, OurLoginItemFollowsTheProgramAndAHandWrittenOneStays) {
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Vorlotap\n";
    const struct {
        const char *name;
        QByteArray entry;
        const char *expectedProgram;
    } cases[] = {
        {"ours, left by a build elsewhere",
         head + "Exec=/old/tree/vorlotap\nX-Vorlotap-Autostart=true\n", VORLOTAP_BINARY},
        {"hand-written", head + "Exec=/usr/bin/env VORLOTAP_QUIET=1 /old/tree/vorlotap\n",
         "/usr/bin/env"},
    };
    for (const auto &c : cases) {
        VorlotapProcess vorlotap(xvfb.display());
        const QString entry = loginEntryPath(vorlotap);
        ASSERT_TRUE(writeLoginEntry(vorlotap, c.entry));
        launchAtLoginAsked(vorlotap);

        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady());

        GDesktopAppInfo *info =
            g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_STREQ(g_app_info_get_executable(G_APP_INFO(info)), c.expectedProgram) << c.name;
        g_object_unref(info);
    }
}

// A config.json that could not be read at start says nothing of the login item: it stays, and
// follows the file once the file is read.
TEST_F(LifecycleTest, TheLoginItemWaitsForAConfigThatCouldNotBeRead) {
    const struct {
        const char *what;
        // Puts config.json out of reach; the result brings the user's file within reach.
        std::function<std::function<void(const QByteArray &)>(VorlotapProcess &)> hide;
    } ways[] = {
        {"a link into a volume not mounted yet",
         [](VorlotapProcess &vorlotap) {
             const QString volume = vorlotap.home() + QStringLiteral("/volume");
             QDir().mkpath(QFileInfo(vorlotap.configPath()).absolutePath());
             QFile::link(volume + QStringLiteral("/config.json"), vorlotap.configPath());
             return std::function([volume](const QByteArray &json) {
                 QDir().mkpath(volume);
                 QFile file(volume + QStringLiteral("/config.json"));
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                 file.write(json);
             });
         }},
        {"a file that is not valid JSON",
         [](VorlotapProcess &vorlotap) {
             vorlotap.writeConfig("{ \"launchAtLogin\": true,");
             return std::function([&vorlotap](const QByteArray &json) {
                 QFile file(vorlotap.configPath());
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                 file.write(json);
             });
         }},
    };
    for (const auto &way : ways) {
        for (const bool launchAtLogin : {true, false}) {
            SCOPED_TRACE(std::string(way.what) +
                         (launchAtLogin ? ", launchAtLogin true" : ", launchAtLogin false"));
            VorlotapProcess vorlotap(xvfb.display());
            const QString entry =
                vorlotap.configHome() + QStringLiteral("/autostart/vorlotap.desktop");
            QDir().mkpath(QFileInfo(entry).absolutePath());
            QFile stale(entry);
            ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
            stale.write("[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap\n"
                        "X-Vorlotap-Autostart=true\n");
            stale.close();
            const auto reveal = way.hide(vorlotap);
            vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);

            ASSERT_TRUE(vorlotap.start());
            ASSERT_TRUE(vorlotap.waitUntilReady());
            EXPECT_TRUE(QFile::exists(entry)) << vorlotap.log().toStdString();

            // The user's own file, nothing like what stood in for it.
            AppConfig config = AppConfig::defaultConfig();
            config.pickerScale = 1.5;
            config.launchAtLogin = launchAtLogin;
            reveal(*config.encodedData());
            const auto startsThisBuild = [&] {
                GDesktopAppInfo *info =
                    g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
                if (!info)
                    return false;
                const bool ours =
                    QByteArray(g_app_info_get_executable(G_APP_INFO(info))) == VORLOTAP_BINARY;
                g_object_unref(info);
                return ours;
            };
            // Ours, left by a build elsewhere: a login item that follows the file starts this one.
            if (launchAtLogin)
                EXPECT_TRUE(waitUntil(startsThisBuild)) << vorlotap.log().toStdString();
            else
                EXPECT_TRUE(waitUntil([&] { return !QFile::exists(entry); }))
                    << vorlotap.log().toStdString();
            EXPECT_EQ(vorlotap.stop(), 0);
        }
    }
}

// A login item the user wrote, to start Vorlotap late say, is theirs: no start removes or
// rewrites it, whatever the configuration says or when there is none yet.
TEST_F(LifecycleTest, TheUsersOwnLoginItemSurvivesEveryStart) {
    const QByteArray handWritten = "[Desktop Entry]\nType=Application\nName=Vorlotap\n"
                                   "Exec=sh -c \"sleep 20; exec vorlotap\"\n";
    for (const std::optional<bool> launchAtLogin :
         {std::optional<bool>(false), std::optional<bool>(), std::optional(true)}) {
        SCOPED_TRACE(launchAtLogin ? (*launchAtLogin ? "launchAtLogin true" : "launchAtLogin false")
                                   : "no config");
        VorlotapProcess vorlotap(xvfb.display());
        const QString entry = vorlotap.configHome() + QStringLiteral("/autostart/vorlotap.desktop");
        QDir().mkpath(QFileInfo(entry).absolutePath());
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handWritten);
        file.close();
        if (launchAtLogin) {
            AppConfig config = AppConfig::defaultConfig();
            config.launchAtLogin = *launchAtLogin;
            vorlotap.writeConfig(*config.encodedData());
        }
        vorlotap.setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);

        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady());

        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), handWritten);
        file.close();
        EXPECT_EQ(vorlotap.log().count(QStringLiteral("is the user's own entry")), 1)
            << vorlotap.log().toStdString();
    }
}

// Xfce's and KDE's startup settings switch Vorlotap's login item off by writing Hidden=true into
// its entry, GNOME's by writing X-GNOME-Autostart-enabled=false. That is the user's "off": the
// start leaves the entry as the desktop left it and launchAtLogin follows, said in the log.
TEST_F(LifecycleTest, ALoginItemTheDesktopSwitchedOffStaysOff) {
    const struct {
        const char *desktop;
        QByteArray switchedOff;
    } cases[] = {
        {"Xfce and KDE", "Hidden=true\n"},
        {"GNOME", "X-GNOME-Autostart-enabled=false\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desktop);
        VorlotapProcess vorlotap(xvfb.display());
        const QByteArray written = "[Desktop Entry]\nType=Application\nName=Vorlotap\n"
                                   "# Vorlotap starts with the session\nExec=" VORLOTAP_BINARY
                                   "\nX-Vorlotap-Autostart=true\n" +
                                   c.switchedOff;
        ASSERT_TRUE(writeLoginEntry(vorlotap, written));
        launchAtLoginAsked(vorlotap);

        ASSERT_TRUE(vorlotap.start());
        ASSERT_TRUE(vorlotap.waitUntilReady());

        EXPECT_TRUE(waitUntil([&] {
            const auto saved = AppConfig::decode(vorlotap.readConfig());
            return saved && !saved.config->launchAtLogin;
        }));
        QFile file(loginEntryPath(vorlotap));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), written);
        EXPECT_EQ(vorlotap.log().count(QStringLiteral("switched the login item")), 1)
            << vorlotap.log().toStdString();
    }
}

} // namespace
