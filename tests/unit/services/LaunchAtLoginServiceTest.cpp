#include "services/LaunchAtLoginService.h"
#include "support/LogCapture.h"
#include "support/RefusedWrites.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

namespace {

using State = LaunchAtLoginService::State;

void writeFile(const QString &path, const QByteArray &contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QByteArray entry(const QByteArray &extraLines) {
    return "[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/usr/bin/vorlotap\n" +
           extraLines;
}

// An entry as Vorlotap writes it, with its mark.
QByteArray ownEntry(const QByteArray &extraLines) {
    return entry(extraLines) + "X-Vorlotap-Autostart=true\n";
}

// Byte for byte what versions before the mark wrote to start `exec`.
QByteArray unmarkedEntry(const QByteArray &exec, bool hidden) {
    return "[Desktop Entry]\nType=Application\nName=Vorlotap\n"
           "Comment=Opens every link in the browser you choose\nExec=" +
           exec +
           "\nIcon=web-browser\nTerminal=false\nNoDisplay=true\n"
           "X-GNOME-Autostart-enabled=" +
           (hidden ? "false" : "true") + "\nHidden=" + (hidden ? "true" : "false") + "\n";
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LaunchAtLoginServiceTest : public ::testing::Test {
protected:
    QString userHome() const { return root.path() + QStringLiteral("/user"); }
    QString systemDir() const { return root.path() + QStringLiteral("/xdg"); }
    QString systemEntry() const {
        return systemDir() + QStringLiteral("/autostart/vorlotap.desktop");
    }
    LaunchAtLoginService
    service(const QString &executable = QStringLiteral("/usr/bin/vorlotap")) const {
        return LaunchAtLoginService(userHome(), {systemDir()}, executable);
    }

    QTemporaryDir root;
};

TEST_F(LaunchAtLoginServiceTest, ReadsTheEffectiveEntry) {
    const struct {
        const char *name;
        std::optional<QByteArray> user;
        std::optional<QByteArray> system;
        State expected;
    } cases[] = {
        {"no entry", std::nullopt, std::nullopt, State::disabled},
        {"user entry", entry(""), std::nullopt, State::enabled},
        {"hidden user entry", entry("Hidden=true\n"), std::nullopt, State::disabled},
        {"switched off the GNOME way", entry("X-GNOME-Autostart-enabled=false\n"), std::nullopt,
         State::disabled},
        {"system entry only", std::nullopt, entry(""), State::enabled},
        {"user entry hides the system one", entry("Hidden=true\n"), entry(""), State::disabled},
        {"unreadable user entry", QByteArray("not a desktop entry"), std::nullopt, State::disabled},
    };
    for (const auto &c : cases) {
        QFile::remove(service().entryPath());
        QFile::remove(systemEntry());
        if (c.user)
            writeFile(service().entryPath(), *c.user);
        if (c.system)
            writeFile(systemEntry(), *c.system);
        EXPECT_EQ(service().state(), c.expected) << c.name;
    }
}

TEST_F(LaunchAtLoginServiceTest, SwitchesOnAndOffIncludingOverASystemEntry) {
    for (bool withSystemEntry : {false, true}) {
        QFile::remove(systemEntry());
        if (withSystemEntry)
            writeFile(systemEntry(), entry(""));
        writeFile(service().entryPath(), ownEntry("Hidden=true\n"));

        EXPECT_TRUE(service().setEnabled(true));
        EXPECT_EQ(service().state(), State::enabled) << withSystemEntry;
        EXPECT_TRUE(service().setEnabled(false));
        EXPECT_EQ(service().state(), State::disabled) << withSystemEntry;
        EXPECT_TRUE(service().setEnabled(false)) << "switching off twice is no failure";
    }
}

TEST_F(LaunchAtLoginServiceTest, TheDesktopStartsExactlyOurExecutable) {
    // Characters that the Exec rules quote or escape, in the folder and the file name.
    const QString folder = root.path() + QStringLiteral("/odd \"dir\" $HOME `x` \\n");
    const QString executable = folder + QStringLiteral("/vorlo tap");
    const QString marker = root.path() + QStringLiteral("/started");
    writeFile(executable, "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\n");
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ASSERT_TRUE(service(executable).setEnabled(true));
    GDesktopAppInfo *info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(service().entryPath()).constData());
    ASSERT_NE(info, nullptr);
    GError *error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
    g_object_unref(info);
    ASSERT_TRUE(launched) << (error ? error->message : "");
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker); }));
}

TEST_F(LaunchAtLoginServiceTest, OurEntryFollowsTheExecutableAndAHandWrittenOneStays) {
    const QString executable = root.path() + QStringLiteral("/build/vorlotap");
    const QString link = root.path() + QStringLiteral("/bin/vorlotap");
    writeFile(executable, "#!/bin/sh\n");
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(executable, link));
    ASSERT_TRUE(service(executable).setEnabled(true));
    QFile own(service().entryPath());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QByteArray written = own.readAll();
    own.close();

    const QByteArray head = "[Desktop Entry]\nType=Application\n";
    const QByteArray thisExec = "Exec=" + executable.toUtf8() + "\n";
    // Only the program changes: the user's lines stay, and so does the switch.
    const QByteArray switchedOff =
        QByteArray(written)
            .replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false")
            .replace("Hidden=false", "Hidden=true");
    const struct {
        const char *name;
        QByteArray contents;
        std::optional<QByteArray> rewritten;
    } cases[] = {
        {"ours, starting another program",
         head + "Name=Vorlotap\nExec=/old/tree/vorlotap\nX-Vorlotap-Autostart=true\nX-Own=1\n",
         head + "Name=Vorlotap\n" + thisExec + "X-Vorlotap-Autostart=true\nX-Own=1\n"},
        {"ours from before the marker", unmarkedEntry("/old/tree/vorlotap", false), written},
        {"ours from before the marker, switched off", unmarkedEntry("/old/tree/vorlotap", true),
         switchedOff},
        {"ours with a comment of the user's",
         "# mine\n" + head + "Exec=/old/tree/vorlotap\nX-Vorlotap-Autostart=true\n",
         "# mine\n" + head + thisExec + "X-Vorlotap-Autostart=true\n"},
        {"hand-written like ours, but not what we wrote",
         head + "Name=Vorlotap\nExec=/old/tree/vorlotap\n", std::nullopt},
        {"ours, starting this program",
         head + "Name=Vorlotap\nExec=" + executable.toUtf8() +
             "\nX-Vorlotap-Autostart=true\nX-Own=1\n",
         std::nullopt},
        {"ours, starting this program through a link",
         head + "Name=Vorlotap\nExec=" + link.toUtf8() + "\nX-Vorlotap-Autostart=true\n",
         std::nullopt},
        {"hand-written wrapper", head + "Name=Vorlotap\nExec=/home/me/start-vorlotap.sh\n",
         std::nullopt},
        {"hand-written with arguments", head + "Name=Vorlotap\nExec=/old/tree/vorlotap --quiet\n",
         std::nullopt},
        {"hand-written under another name", head + "Name=Links\nExec=/old/tree/vorlotap\n",
         std::nullopt},
    };
    for (const auto &c : cases) {
        writeFile(service().entryPath(), c.contents);

        EXPECT_TRUE(service(executable).followExecutable()) << c.name;

        QFile entry(service().entryPath());
        ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
        EXPECT_EQ(entry.readAll(), c.rewritten.value_or(c.contents)) << c.name;
    }

    // Only the user's own entry is ever rewritten, never one of the system's.
    QFile::remove(service().entryPath());
    writeFile(systemEntry(), head + "Name=Vorlotap\nExec=/old/tree/vorlotap\n");
    EXPECT_TRUE(service(executable).followExecutable());
    EXPECT_FALSE(QFile::exists(service().entryPath()));
}

// Only an entry Vorlotap wrote is Vorlotap's to switch: one the user wrote stays as it is, byte
// for byte, and asking to switch it fails and says why.
TEST_F(LaunchAtLoginServiceTest, AnEntryTheUserWroteIsNeitherRemovedNorRewritten) {
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Vorlotap\n";
    const struct {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"a delayed start", head + "Exec=sh -c \"sleep 20; exec vorlotap\"\n"},
        {"switched off by hand", head + "Exec=vorlotap\nHidden=true\n"},
        {"ours from before the marker, edited",
         unmarkedEntry("/usr/bin/vorlotap", false) + "X-KDE-autostart-after=panel\n"},
        {"marked as not ours", entry("X-Vorlotap-Autostart=false\n")},
    };
    for (const auto &c : cases) {
        for (const bool enabled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? ", switching on" : ", switching off"));
            writeFile(service().entryPath(), c.contents);
            EXPECT_TRUE(service().isUsersOwnEntry());
            const LogCapture log;

            EXPECT_FALSE(service().setEnabled(enabled));
            EXPECT_TRUE(service().followExecutable());

            EXPECT_EQ(fileBytes(service().entryPath()), c.contents);
            EXPECT_TRUE(log.contains(QStringLiteral("login-item"),
                                     QStringLiteral("is the user's own entry")));
        }
    }
}

TEST_F(LaunchAtLoginServiceTest, EntriesVorlotapWroteAreItsOwnToSwitch) {
    const QByteArray cases[] = {
        ownEntry(""),
        ownEntry("Hidden=true\n"),
        unmarkedEntry("/old/tree/vorlotap", false),
        unmarkedEntry("/usr/bin/vorlotap", true),
        unmarkedEntry("\"/opt/odd dir/vorlotap\"", false),
    };
    for (const QByteArray &contents : cases) {
        SCOPED_TRACE(contents.toStdString());
        writeFile(service().entryPath(), contents);
        EXPECT_FALSE(service().isUsersOwnEntry());

        EXPECT_TRUE(service().setEnabled(false));
        EXPECT_FALSE(QFile::exists(service().entryPath()));
    }
    EXPECT_FALSE(service().isUsersOwnEntry()) << "no entry at all is nobody's";
}

TEST_F(LaunchAtLoginServiceTest, AFailedWriteIsLoggedAndReported) {
    writeFile(userHome(), "a file where the config folder should be");
    LogCapture log;

    EXPECT_FALSE(service().setEnabled(true));
    EXPECT_EQ(service().state(), State::disabled);
    EXPECT_TRUE(
        log.contains(QStringLiteral("login-item"), QStringLiteral("Login item change failed:")));
}

TEST_F(LaunchAtLoginServiceTest, AWriteCutShortLeavesTheEntryAsItWas) {
    const QString autostart = QFileInfo(service().entryPath()).absolutePath();
    for (const auto &way : refusedWriteWays(autostart)) {
        SCOPED_TRACE(way->what());
        writeFile(service().entryPath(), ownEntry("Hidden=true\n"));
        LogCapture log;

        way->refuse();
        EXPECT_FALSE(service().setEnabled(true));
        way->allow();

        QFile file(service().entryPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), ownEntry("Hidden=true\n"));
        EXPECT_EQ(QDir(autostart).entryList(QDir::Files | QDir::Hidden).size(), 1);
        EXPECT_TRUE(log.contains(QStringLiteral("login-item"),
                                 QStringLiteral("Login item change failed:")));
    }
}

// Xfce's and KDE's startup settings switch an entry off with Hidden=true, GNOME's with
// X-GNOME-Autostart-enabled=false; Vorlotap switches its own off with both.
TEST_F(LaunchAtLoginServiceTest, OurEntrySwitchedOffByTheDesktopIsTold) {
    ASSERT_TRUE(service().setEnabled(true));
    const QByteArray on = fileBytes(service().entryPath());
    const auto edited = [&on](const char *from, const char *to) {
        return QByteArray(on).replace(from, to);
    };
    const struct {
        const char *name;
        std::optional<QByteArray> contents;
        bool switchedOffByDesktop;
    } cases[] = {
        {"ours, switched on", on, false},
        {"switched off the Xfce and KDE way", edited("Hidden=false", "Hidden=true"), true},
        {"switched off the GNOME way",
         edited("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"), true},
        {"Hidden added by a desktop that writes the file anew",
         "# written by the session settings\n" + ownEntry("Hidden=true\n"), true},
        {"switched off by Vorlotap",
         edited("Hidden=false", "Hidden=true")
             .replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false"),
         false},
        {"the user's own, switched off", entry("Hidden=true\n"), false},
        {"no entry", std::nullopt, false},
    };
    for (const auto &c : cases) {
        QFile::remove(service().entryPath());
        if (c.contents)
            writeFile(service().entryPath(), *c.contents);
        EXPECT_EQ(service().isSwitchedOffByDesktop(), c.switchedOffByDesktop) << c.name;
        if (c.switchedOffByDesktop) {
            EXPECT_EQ(service().state(), State::disabled) << c.name;
        }
    }
}

// What the user added to our entry (a comment, keys of their own, another group) is theirs:
// switching login start off and on again keeps every line of it.
TEST_F(LaunchAtLoginServiceTest, TheUsersLinesInOurEntryStayWhenItIsSwitched) {
    const QByteArray added[] = {
        "# Started late: the panel must be up first\n",
        "X-KDE-autostart-after=panel\n",
        "Name[de]=Vorlotap\n",
        "\n[Desktop Action quiet]\nName=Quiet\nExec=vorlotap\n",
    };
    for (const bool withSystemEntry : {false, true}) {
        QFile::remove(systemEntry());
        if (withSystemEntry)
            writeFile(systemEntry(), entry(""));
        ASSERT_TRUE(service().setEnabled(true));
        writeFile(service().entryPath(),
                  added[0] + fileBytes(service().entryPath()) + added[1] + added[2] + added[3]);
        for (const bool enabled : {false, true, false, true}) {
            SCOPED_TRACE(std::string(withSystemEntry ? "over a system entry, " : "") +
                         (enabled ? "switched on" : "switched off"));

            ASSERT_TRUE(service().setEnabled(enabled));

            EXPECT_EQ(service().state(), enabled ? State::enabled : State::disabled);
            EXPECT_FALSE(service().isSwitchedOffByDesktop());
            const QByteArray text = fileBytes(service().entryPath());
            for (const QByteArray &lines : added)
                EXPECT_TRUE(text.contains(lines)) << text.toStdString();
            EXPECT_FALSE(service().isUsersOwnEntry());
        }
    }
}

// A link in the entry's place, to an entry the user keeps elsewhere (their dotfiles) or to
// nothing yet, is the user's: neither the link nor what it points to is changed.
TEST_F(LaunchAtLoginServiceTest, ALinkInTheEntrysPlaceIsTheUsers) {
    const QString kept = root.path() + QStringLiteral("/dotfiles/vorlotap.desktop");
    const QByteArray ours = ownEntry("Hidden=true\n");
    for (const bool targetThere : {true, false}) {
        SCOPED_TRACE(targetThere ? "a link to an entry" : "a link to nothing");
        QFile::remove(kept);
        QFile::remove(service().entryPath());
        if (targetThere)
            writeFile(kept, ours);
        QDir().mkpath(QFileInfo(service().entryPath()).absolutePath());
        ASSERT_TRUE(QFile::link(kept, service().entryPath()));

        EXPECT_TRUE(service().isUsersOwnEntry());
        EXPECT_FALSE(service().isSwitchedOffByDesktop());
        for (const bool enabled : {true, false})
            EXPECT_FALSE(service().setEnabled(enabled));
        EXPECT_TRUE(service(QStringLiteral("/elsewhere/vorlotap")).followExecutable());

        EXPECT_EQ(QFileInfo(service().entryPath()).symLinkTarget(), kept);
        EXPECT_EQ(QFileInfo::exists(kept), targetThere);
        if (targetThere) {
            EXPECT_EQ(fileBytes(kept), ours);
        }
    }
}

} // namespace
