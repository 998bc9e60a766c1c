#include "services/OwnDesktopEntry.h"
#include "platform/linux/GioSchemeHandlers.h"
#include "support/RefusedWrites.h"
#include "support/StandInBrowsers.h"
#include "support/StartedState.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The entry Vorlotap writes for itself runs this very program, and the desktop, which learns of
// it a moment later, can then make it the default browser.
TEST(OwnDesktopEntryTest, AnInstalledEntryRunsTheProgramAndCanBecomeTheDefault) {
    StandInBrowsers desktop;
    GioSchemeHandlers handlers;
    ASSERT_FALSE(handlers.isInstalled(QStringLiteral("vorlotap")));
    // The desktop ignores an entry whose program does not exist.
    const QString program = desktop.home() + QStringLiteral("/My Builds/vorlotap");
    ASSERT_TRUE(QDir().mkpath(desktop.home() + QStringLiteral("/My Builds")));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), program));
    const OwnDesktopEntry entry(desktop.dataHome(), program);

    ASSERT_EQ(entry.install(), std::nullopt);

    QFile written(entry.entryPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    EXPECT_TRUE(text.contains("\nExec=\"" + QFile::encodeName(program) + "\" %U\n"))
        << text.constData();
    EXPECT_TRUE(text.contains("x-scheme-handler/https;")) << text.constData();
    EXPECT_TRUE(text.contains(";text/html;application/xhtml+xml;")) << text.constData();
    EXPECT_TRUE(QFile::exists(desktop.dataHome() + "/mime/packages/vorlotap-link-files.xml"));

    std::optional<bool> known;
    handlers.whenInstalled(QStringLiteral("vorlotap"), [&known](bool k) { known = k; });
    ASSERT_TRUE(waitUntil([&known] { return known.has_value(); }));
    EXPECT_TRUE(*known);
    EXPECT_EQ(handlers.setDefaultHandler(QStringLiteral("https"), QStringLiteral("vorlotap")),
              std::nullopt);
    EXPECT_EQ(handlers.defaultHandler(QStringLiteral("https")), QStringLiteral("vorlotap"));
    for (const QString &type :
         {QStringLiteral("text/html"), QStringLiteral("application/xhtml+xml")}) {
        EXPECT_EQ(handlers.setDefaultHandler(type, QStringLiteral("vorlotap")), std::nullopt);
        EXPECT_EQ(handlers.defaultHandler(type), QStringLiteral("vorlotap")) << type.toStdString();
    }
}

// A write cut short (a full disk) fails the install and leaves the entry that was there whole.
TEST(OwnDesktopEntryTest, AWriteCutShortLeavesTheEntryThatWasThere) {
    const QTemporaryDir dataHome;
    const QString applications = dataHome.path() + QStringLiteral("/applications");
    for (const auto &way : refusedWriteWays(applications)) {
        SCOPED_TRACE(way->what());
        const OwnDesktopEntry entry(dataHome.path(), QStringLiteral("/usr/bin/vorlotap"));
        QFile old(entry.entryPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap %U\n"
                  "X-Vorlotap-Desktop-Entry=true\n");
        old.close();

        way->refuse();
        const std::optional<QString> failure = entry.install();
        way->allow();

        ASSERT_NE(failure, std::nullopt);
        EXPECT_TRUE(failure->startsWith(entry.entryPath())) << failure->toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(),
                  "[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap %U\n"
                  "X-Vorlotap-Desktop-Entry=true\n");
        old.close();
        EXPECT_EQ(QDir(applications).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An entry of the user's own in Vorlotap's place (one the desktop does not take, or Set as
// Default would not install) is left byte for byte, and the install says what keeps the desktop
// from using it.
TEST(OwnDesktopEntryTest, TheUsersOwnEntryIsLeftAndWhatIsMissingIsSaid) {
    const QTemporaryDir dataHome;
    const OwnDesktopEntry entry(dataHome.path(), QStringLiteral("/usr/bin/vorlotap"));
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=Vorlotap\n";
    const QString nowhere = dataHome.path() + QStringLiteral("/nowhere/vorlotap.desktop");
    const struct {
        const char *name;
        std::optional<QByteArray> contents; // none: a link to `nowhere`
        QString said;
    } cases[] = {
        {"hidden", head + "Exec=/home/me/bin/vorlotap-wrapper %U\nHidden=true\n",
         QStringLiteral("it is marked Hidden=true")},
        {"a TryExec program not there",
         head + "TryExec=/opt/gone/vorlotap\nExec=/opt/gone/vorlotap --profile work %U\n",
         QStringLiteral("its TryExec program /opt/gone/vorlotap is not there")},
        {"no Exec line", head + "Comment=mine\n", QStringLiteral("it has no Exec line")},
        {"a link to nothing", std::nullopt,
         QStringLiteral("it is a link to %1, which is not there").arg(nowhere)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(entry.entryPath());
        if (c.contents) {
            writeFile(entry.entryPath(), *c.contents);
        } else {
            ASSERT_TRUE(QFile::link(nowhere, entry.entryPath()));
        }
        ASSERT_TRUE(entry.isUsersOwnEntry());

        const std::optional<QString> failure = entry.install();

        ASSERT_NE(failure, std::nullopt);
        EXPECT_TRUE(failure->contains(entry.entryPath())) << failure->toStdString();
        EXPECT_TRUE(failure->contains(c.said)) << failure->toStdString();
        if (c.contents) {
            EXPECT_EQ(fileBytes(entry.entryPath()), *c.contents);
        } else {
            EXPECT_EQ(QFileInfo(entry.entryPath()).symLinkTarget(), nowhere);
        }
        EXPECT_FALSE(QFile::exists(nowhere));
    }
}

// Vorlotap's own entry, written by this version (with its mark) or by one before the mark, is
// written anew for the running program.
TEST(OwnDesktopEntryTest, EntriesVorlotapWroteAreWrittenAnew) {
    const QTemporaryDir dataHome;
    const OwnDesktopEntry entry(dataHome.path(), QStringLiteral("/usr/bin/vorlotap"));
    const auto unmarked = [](const QByteArray &icon) {
        return "[Desktop Entry]\nType=Application\nName=Vorlotap\nGenericName=Link Router\n"
               "Comment=Opens every link in the browser you choose\n"
               "Exec=\"/old build/vorlotap\" %U\nIcon=" +
               icon +
               "\nTerminal=false\nCategories=Network;WebBrowser;\n"
               "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;"
               "application/x-mswinurl;application/x-webloc;\nStartupNotify=false\n";
    };
    const QByteArray cases[] = {
        unmarked("web-browser"),
        unmarked("vorlotap"),
        "[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap %U\nHidden=true\n"
        "X-Vorlotap-Desktop-Entry=true\n",
    };
    for (const QByteArray &contents : cases) {
        SCOPED_TRACE(contents.toStdString());
        writeFile(entry.entryPath(), contents);
        EXPECT_FALSE(entry.isUsersOwnEntry());

        ASSERT_EQ(entry.install(), std::nullopt);

        const QByteArray text = fileBytes(entry.entryPath());
        EXPECT_TRUE(text.contains("\nExec=/usr/bin/vorlotap %U\n")) << text.toStdString();
        EXPECT_FALSE(text.contains("Hidden")) << text.toStdString();
        EXPECT_FALSE(entry.isUsersOwnEntry());
    }
}

// update-mime-database, which the install starts, starts from a clean slate as a browser does.
TEST(OwnDesktopEntryTest, TheMimeDatabaseUpdateStartsFromACleanSlate) {
    StandInBrowsers desktop;
    const QString bin = desktop.home() + QStringLiteral("/bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString recorder = bin + QStringLiteral("/update-mime-database");
    const QString record = desktop.home() + QStringLiteral("/state");
    writeStateRecorder(recorder, record);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin) + ':' + path);

    std::optional<QString> failure;
    {
        const UncleanProcessState unclean;
        failure =
            OwnDesktopEntry(desktop.dataHome(), QStringLiteral("/usr/bin/vorlotap")).install();
    }
    std::optional<StartedState> state;
    const bool recorded =
        waitUntil([&] { return (state = readStartedState(record, recorder)).has_value(); });
    qputenv("PATH", path);
    ASSERT_EQ(failure, std::nullopt);
    ASSERT_TRUE(recorded);
    EXPECT_TRUE(state->isClean()) << state->describe().toStdString();
}

} // namespace
