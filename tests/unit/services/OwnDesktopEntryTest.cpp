#include "services/OwnDesktopEntry.h"
#include "platform/linux/GioSchemeHandlers.h"
#include "support/RefusedWrites.h"
#include "support/StandInBrowsers.h"
#include "support/StartedState.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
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
    EXPECT_TRUE(QFile::exists(desktop.dataHome() + "/mime/packages/vorlotap-link-files.xml"));

    std::optional<bool> known;
    handlers.whenInstalled(QStringLiteral("vorlotap"), [&known](bool k) { known = k; });
    ASSERT_TRUE(waitUntil([&known] { return known.has_value(); }));
    EXPECT_TRUE(*known);
    EXPECT_EQ(handlers.setDefaultHandler(QStringLiteral("https"), QStringLiteral("vorlotap")),
              std::nullopt);
    EXPECT_EQ(handlers.defaultHandler(QStringLiteral("https")), QStringLiteral("vorlotap"));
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
        old.write("[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap %U\n");
        old.close();

        way->refuse();
        const std::optional<QString> failure = entry.install();
        way->allow();

        ASSERT_NE(failure, std::nullopt);
        EXPECT_TRUE(failure->startsWith(entry.entryPath())) << failure->toStdString();
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(),
                  "[Desktop Entry]\nType=Application\nName=Vorlotap\nExec=/old/vorlotap %U\n");
        old.close();
        EXPECT_EQ(QDir(applications).entryList(QDir::Files | QDir::Hidden).size(), 1);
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
