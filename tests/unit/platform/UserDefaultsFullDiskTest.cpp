#include "StateFolder.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/RefusedWrites.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two stored values, larger than the smallest file-size limit a shell sets (`ulimit -f 1`, 512
// bytes). Of different sizes, so that QSettings, which keeps what it read until the file's size
// or time changes, sees the change.
const QByteArray oldFrame(600, 'o');
const QByteArray newFrame(700, 'n');

// The usual ways, and a file-size limit that small files, such as the lock file QSettings writes
// beside the state file, still fit under.
std::vector<std::unique_ptr<RefusedWrites>> waysToRefuse(const QString &folder) {
    auto ways = refusedWriteWays(folder);
    ways.push_back(std::make_unique<FileSizeLimit>(512));
    return ways;
}

// Whatever refuses the write, the state file is the old one, whole, or the new one, and a failed
// store says so in the log.
TEST(UserDefaultsFullDiskTest, AStoreThatCannotBeWrittenLeavesTheOldFileAndIsLogged) {
    const StateFolder folder;
    for (const auto &way : waysToRefuse(folder.path())) {
        SCOPED_TRACE(way->what());
        QSettings(UserDefaults::filePath(), QSettings::IniFormat)
            .setValue(QString::fromLatin1(UserDefaults::settingsFrameKey), oldFrame);
        const QByteArray before = fileBytes(UserDefaults::filePath());
        ASSERT_GT(before.size(), 512);
        const LogCapture log;

        way->refuse();
        const bool stored = UserDefaults::setValue(UserDefaults::settingsFrameKey, newFrame);
        way->allow();

        EXPECT_FALSE(stored);
        EXPECT_EQ(fileBytes(UserDefaults::filePath()), before);
        const QStringList leftovers = QDir(folder.path())
                                          .entryList(QDir::Files | QDir::Hidden)
                                          .filter(QStringLiteral("vorlotap-state.conf."));
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("state"), QStringLiteral("Saving state failed: ")));
        EXPECT_TRUE(
            log.contains(QStringLiteral("state"), QStringLiteral("No space left on device")) ||
            log.contains(QStringLiteral("state"), QStringLiteral("File too large")));
        EXPECT_EQ(UserDefaults::value(UserDefaults::settingsFrameKey), oldFrame)
            << "the value in force is the one on disk";

        EXPECT_TRUE(UserDefaults::setValue(UserDefaults::settingsFrameKey, newFrame));
        EXPECT_EQ(UserDefaults::value(UserDefaults::settingsFrameKey), newFrame);
    }
}

} // namespace
