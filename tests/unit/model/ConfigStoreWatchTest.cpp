#include "ConfigStoreFixture.h"
#include "model/FileStamp.h"
#include "support/LogCapture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ConfigStoreWatchTest : public ConfigStoreFixture {
protected:
    void SetUp() override {
        installed = {target("S", QStringLiteral("com.apple.Safari")),
                     target("SP", QStringLiteral("com.apple.Safari"), true)};
        store = makeStore();
        ASSERT_TRUE(store->isWatching());
    }

    AppConfig withScale(double scale) const {
        AppConfig config = store->config();
        config.pickerScale = scale;
        return config;
    }

    bool waitForConfig(const AppConfig &expected) const {
        return QTest::qWaitFor([&] { return store->config() == expected; }, waitMs);
    }

    // Puts back a modification time, as `touch -r`, `cp -p` or an unpacked archive do.
    void setModificationTime(const FileStamp &stamp) const {
        const timespec times[2] = {
            {0, UTIME_OMIT}, {time_t(stamp.modifiedSeconds), long(stamp.modifiedNanoseconds)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(configPath()).constData(), times, 0), 0);
    }

    std::unique_ptr<ConfigStore> store;
};

TEST_F(ConfigStoreWatchTest, EveryKindOfHandEditIsSeen) {
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);

    // A save of the store followed at once by an in-place write.
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();
    const AppConfig inPlace = withScale(1.25);
    writeInPlace(encoded(inPlace));
    EXPECT_TRUE(waitForConfig(inPlace));

    // An editor that still holds the old file open while it renames a new one over it.
    QFile oldFile(configPath());
    ASSERT_TRUE(oldFile.open(QIODevice::ReadOnly));
    const AppConfig renamed = withScale(1.5);
    writeByRename(encoded(renamed));
    EXPECT_TRUE(waitForConfig(renamed));

    // The file is now a new inode: writes into it are seen too.
    const AppConfig inPlaceAgain = withScale(0.75);
    writeInPlace(encoded(inPlaceAgain));
    EXPECT_TRUE(waitForConfig(inPlaceAgain));

    QTest::qWait(settleMs);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_FALSE(store->hasPendingSave()) << "a reload schedules no save";
    EXPECT_EQ(fileConfig(), inPlaceAgain);
}

TEST_F(ConfigStoreWatchTest, WhitespaceOnlyEditChangesNothing) {
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    QSignalSpy published(store.get(), &ConfigStore::configPublished);
    QSignalSpy issues(store.get(), &ConfigStore::loadIssuePublished);
    const AppConfig before = store->config();

    writeInPlace("\n  " + fileBytes() + "\n\t\n");

    ASSERT_TRUE(issues.wait(waitMs)) << "the file was reloaded";
    QTest::qWait(settleMs);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(published.count(), 0);
    EXPECT_EQ(store->config(), before);
}

TEST_F(ConfigStoreWatchTest, BrokenEditKeepsTheLastGoodConfigurationUntilRepaired) {
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    const AppConfig good = store->config();
    const QByteArray goodBytes = fileBytes();

    const LogCapture log;
    writeInPlace("{\"targets\": [");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->loadIssue().has_value(); }, waitMs));
    QTest::qWait(settleMs);
    EXPECT_EQ(store->loadIssue(), QStringLiteral("The file is not valid JSON"));
    EXPECT_TRUE(log.contains(QStringLiteral("config"),
                             QStringLiteral("Config reload failed: The file is not valid JSON")));
    EXPECT_EQ(store->config(), good);
    EXPECT_EQ(changes.count(), 1);

    // Exactly the last good content: the configuration is the same, but the error goes away.
    writeInPlace(goodBytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->loadIssue(); }, waitMs));
    QTest::qWait(settleMs);
    EXPECT_EQ(store->config(), good);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ConfigStoreWatchTest, SaveOverABrokenEditBacksItUpFirst) {
    const QByteArray broken = R"({"targets": [{"name": "no bundle"}]})";
    writeInPlace(broken);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->loadIssue().has_value(); }, waitMs));

    store->update([](AppConfig &config) { config.alwaysAsk = false; });
    EXPECT_TRUE(store->loadIssue()) << "cleared before anything was saved";
    store->flushPendingSave();

    EXPECT_FALSE(store->loadIssue());
    ASSERT_EQ(backups().size(), 1);
    QFile backup(folder() + QLatin1Char('/') + backups().first());
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), broken);
    EXPECT_EQ(fileConfig(), store->config());
}

TEST_F(ConfigStoreWatchTest, RemovedFileOrFolderIsWrittenAgainAndStillWatched) {
    for (const bool wholeFolder : {false, true}) {
        SCOPED_TRACE(wholeFolder ? "folder removed" : "file removed");
        if (wholeFolder)
            ASSERT_TRUE(QDir(folder()).removeRecursively());
        else
            ASSERT_TRUE(QFile::remove(configPath()));

        ASSERT_TRUE(QTest::qWaitFor([&] { return fileConfig() == store->config(); }, waitMs));

        const AppConfig edited = withScale(wholeFolder ? 1.5 : 1.25);
        writeInPlace(encoded(edited));
        EXPECT_TRUE(waitForConfig(edited));
    }
}

TEST_F(ConfigStoreWatchTest, FileMadeUnreadableAndReadableAgainIsReadEachTime) {
    QSignalSpy reads(store.get(), &ConfigStore::loadIssuePublished);
    const QByteArray path = QFile::encodeName(configPath());

    ASSERT_TRUE(waitForNewFileTimes());
    ASSERT_EQ(::chmod(path.constData(), 0), 0);
    ASSERT_TRUE(reads.wait(waitMs)) << "not read after chmod 000";
    // A process with the power to read any file (root) still reads it.
    if (::access(path.constData(), R_OK) != 0)
        EXPECT_EQ(store->loadIssue(), QStringLiteral("Permission denied"));
    else
        EXPECT_FALSE(store->loadIssue());

    ASSERT_TRUE(waitForNewFileTimes());
    ASSERT_EQ(::chmod(path.constData(), 0644), 0);
    ASSERT_TRUE(reads.wait(waitMs)) << "not read again after chmod 644";
    EXPECT_FALSE(store->loadIssue());
}

struct EditUnderAnOldTime {
    const char *what;
    bool sameSize;
    bool byRename;
};

TEST_F(ConfigStoreWatchTest, EditThatPutsBackTheModificationTimeIsSeen) {
    const EditUnderAnOldTime edits[] = {
        {"same size, in place", true, false},
        {"other size, in place", false, false},
        {"same size, by rename", true, true},
    };
    for (const EditUnderAnOldTime &edit : edits) {
        SCOPED_TRACE(edit.what);
        const std::optional<FileStamp> before = FileStamp::of(configPath());
        ASSERT_TRUE(before);
        ASSERT_EQ(fileBytes(), encoded(store->config()));
        // A name one letter different keeps the size; a longer one does not.
        AppConfig edited = store->config();
        QString &name = edited.targets[0].name;
        if (edit.sameSize)
            name[0] = name[0] == QLatin1Char('X') ? QLatin1Char('Y') : QLatin1Char('X');
        else
            name += QStringLiteral(" renamed");
        const QByteArray bytes = encoded(edited);
        ASSERT_EQ(bytes.size() == before->size, edit.sameSize);

        ASSERT_TRUE(waitForNewFileTimes());
        if (edit.byRename)
            writeByRename(bytes);
        else
            writeInPlace(bytes);
        setModificationTime(*before);

        EXPECT_TRUE(waitForConfig(edited));
    }
}

TEST_F(ConfigStoreWatchTest, ReplacedFolderIsWatchedAgain) {
    const struct {
        const char *what;
        bool preparedFolderMovedIn; // else a new empty folder is made
        double scaleOfALaterEdit;
    } replacements[] = {
        {"moved away, a new empty folder made", false, 1.25},
        {"moved away, a prepared folder moved in", true, 0.75},
    };
    const QString prepared = root.path() + QStringLiteral("/prepared");
    for (std::size_t round = 0; round < std::size(replacements); ++round) {
        const auto &replacement = replacements[round];
        SCOPED_TRACE(replacement.what);
        const AppConfig live = store->config();
        const AppConfig preparedConfig = withScale(1.5);
        if (replacement.preparedFolderMovedIn) {
            ASSERT_TRUE(QDir().mkpath(prepared));
            QFile file(prepared + QStringLiteral("/config.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_TRUE(file.write(encoded(preparedConfig)) > 0);
        }

        ASSERT_TRUE(QDir().rename(folder(), folder() + QStringLiteral(".old%1").arg(round)));
        if (replacement.preparedFolderMovedIn)
            ASSERT_TRUE(QDir().rename(prepared, folder()));
        else
            ASSERT_TRUE(QDir().mkpath(folder()));

        // The new folder's file is read; a folder without one is given the live configuration.
        if (replacement.preparedFolderMovedIn)
            EXPECT_TRUE(waitForConfig(preparedConfig));
        else
            EXPECT_TRUE(QTest::qWaitFor([&] { return fileConfig() == live; }, waitMs));

        // And a hand edit in the new folder is seen.
        const AppConfig edited = withScale(replacement.scaleOfALaterEdit);
        writeInPlace(encoded(edited));
        EXPECT_TRUE(waitForConfig(edited));
    }
}

TEST_F(ConfigStoreWatchTest, HandEditDuringAPendingSaveIsOverwrittenButKeptAsABackup) {
    const struct {
        const char *what;
        QByteArray handEdit;
        QString backupPrefix;
        bool announced; // named in the log and by overwrittenEditBackup()
    } cases[] = {
        {"a good edit", encoded(withScale(1.5)), QStringLiteral("config.overwritten-"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString &old : QDir(folder()).entryList({QStringLiteral("config.*-*")}))
            QFile::remove(folder() + u'/' + old);
        QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
        const LogCapture log;
        store->update([](AppConfig &config) { config.alwaysAsk = !config.alwaysAsk; });
        const AppConfig edited = store->config();

        writeInPlace(c.handEdit);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store->hasPendingSave(); }, waitMs));
        QTest::qWait(settleMs);

        EXPECT_EQ(store->config(), edited);
        EXPECT_EQ(fileConfig(), edited);
        EXPECT_EQ(changes.count(), 1);
        const QStringList kept = QDir(folder()).entryList({QStringLiteral("config.*-*")});
        ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
        EXPECT_TRUE(kept.first().startsWith(c.backupPrefix)) << kept.first().toStdString();
        QFile backup(folder() + QLatin1Char('/') + kept.first());
        ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
        EXPECT_EQ(backup.readAll(), c.handEdit);
        EXPECT_EQ(log.contains(QStringLiteral("config"), kept.first()), c.announced);
        EXPECT_EQ(store->overwrittenEditBackup(),
                  c.announced ? std::optional(backup.fileName()) : std::nullopt);
    }
    // The next hand edit that is read is the news now.
    writeInPlace(encoded(withScale(1.25)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->config().pickerScale == 1.25; }, waitMs));
    EXPECT_FALSE(store->overwrittenEditBackup());
}

// A broken hand edit may be one an editor is still writing: a save that meets it leaves it, and
// says it is broken. Once the file is good, it is read, and the change made here gives way.
TEST_F(ConfigStoreWatchTest, BrokenHandEditDuringAPendingSaveIsReportedAndLeftInPlace) {
    const AppConfig handEditConfig = withScale(1.5);
    const QByteArray handEdit = encoded(handEditConfig);
    const struct {
        const char *what;
        QByteArray firstWrite;
        // Writes the rest through the editor's descriptor, or the whole file again.
        bool throughTheSameDescriptor;
    } cases[] = {
        {"an editor that pauses half way", handEdit.left(handEdit.size() / 2), true},
        {"a broken edit, then fixed", R"({"targets": 1})", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
        const LogCapture log;
        store->update([](AppConfig &config) { config.pickerPaused = !config.pickerPaused; });

        QFile editor(configPath());
        ASSERT_TRUE(
            editor.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered));
        ASSERT_EQ(editor.write(c.firstWrite), c.firstWrite.size());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !store->hasPendingSave(); }, waitMs));

        EXPECT_EQ(fileBytes(), c.firstWrite);
        EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("config.*-*")}).isEmpty());
        ASSERT_TRUE(store->loadIssue());
        EXPECT_TRUE(log.contains(QStringLiteral("config"),
                                 QStringLiteral("Config reload failed: ") + *store->loadIssue()));
        EXPECT_TRUE(store->saveIssue());
        EXPECT_EQ(changes.count(), 2) << "the change, then the broken file";

        if (c.throughTheSameDescriptor) {
            const QByteArray rest = handEdit.mid(c.firstWrite.size());
            ASSERT_EQ(editor.write(rest), rest.size());
            editor.close();
        } else {
            editor.close();
            writeInPlace(handEdit);
        }
        EXPECT_TRUE(waitForConfig(handEditConfig));
        EXPECT_EQ(fileBytes(), handEdit);
        EXPECT_FALSE(store->loadIssue());
        EXPECT_FALSE(store->saveIssue());
        EXPECT_EQ(store->discardedEdits(),
                  QStringLiteral("config.json can be read again, and its settings are in force. "
                                 "Not saved: Pause the corvel"));
        EXPECT_TRUE(
            log.contains(QStringLiteral("config"), QStringLiteral("Not saved: Pause the corvel")));
    }
}

// An edit on disk that the watcher has not got to yet is read before a change made here applies:
// the change goes onto the edit, and nothing is lost or blamed.
TEST_F(ConfigStoreWatchTest, AChangeMadeHereAppliesToAHandEditNotReadYet) {
    const LogCapture log;
    const AppConfig handEdit = withScale(1.5);
    writeInPlace(encoded(handEdit));
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();

    AppConfig expected = handEdit;
    expected.pickerPaused = true;
    EXPECT_EQ(store->config(), expected);
    EXPECT_EQ(fileConfig(), expected);
    EXPECT_TRUE(QDir(folder()).entryList({QStringLiteral("config.*-*")}).isEmpty());
    EXPECT_FALSE(log.contains(QStringLiteral("config"), QStringLiteral("edited on disk")));
    EXPECT_FALSE(store->overwrittenEditBackup());
}

TEST_F(ConfigStoreWatchTest, SavesMakeNoBackupWhenNothingOnDiskWouldBeLost) {
    // A file the store itself wrote, and a hand edit identical to what the save writes.
    store->update([](AppConfig &config) { config.alwaysAsk = false; });
    store->flushPendingSave();
    store->update([](AppConfig &config) { config.pickerScale = 1.5; });
    writeInPlace(encoded(store->config()));
    store->flushPendingSave();

    EXPECT_EQ(fileConfig(), store->config());
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ConfigStoreWatchTest, HandEditWithoutIdsIsReadButNeverRewritten) {
    const QByteArray handEdit =
        R"({"_note":"keep me","version":2,)"
        R"("targets":[{"id":"FF","browserBundleID":"org.mozilla.firefox"},)"
        R"({"browserBundleID":"org.mozilla.firefox","opensPrivately":true}],)"
        R"("rules":[{"pattern":"a.test","targetID":"FF"}]})";
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    writeInPlace(handEdit);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->config().rules.size() == 1; }, waitMs));
    const AppConfig loaded = store->config();
    EXPECT_EQ(fileBytes(), handEdit) << "rewritten by the reload";
    EXPECT_FALSE(store->hasPendingSave());
    // The rule still opens the target the file names, not the one that was given an id.
    const std::optional<BrowserTarget> ruleTarget =
        store->config().target(store->config().rules[0].targetID);
    ASSERT_TRUE(ruleTarget);
    EXPECT_FALSE(ruleTarget->opensPrivately);

    // Reading the same file again gives the same ids, so nothing is announced.
    QTest::qWait(settleMs);
    store->reload();
    EXPECT_EQ(store->config(), loaded);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(fileBytes(), handEdit);

    // An edit in the application writes the file, ids included.
    store->update([](AppConfig &config) { config.alwaysAsk = false; });
    store->flushPendingSave();
    EXPECT_TRUE(fileBytes().contains(store->config().targets[1].id.toUtf8()));
    EXPECT_TRUE(fileBytes().contains(store->config().rules[0].id.toUtf8()));
    EXPECT_EQ(fileConfig(), store->config());
}

} // namespace
