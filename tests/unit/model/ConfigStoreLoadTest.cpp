#include "ConfigStoreFixture.h"

#include "model/ConfigBackup.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

const QString safari = QStringLiteral("com.apple.Safari");
const QString firefox = QStringLiteral("org.mozilla.firefox");

using ConfigStoreStartTest = ConfigStoreFixture;

TEST_F(ConfigStoreStartTest, WithoutAFileWritesFreshlyDetectedBrowsersAndSaysNothing) {
    installed = {target("FF", firefox), target("FFP", firefox, true)};
    const auto store = makeStore();

    EXPECT_EQ(store->config().targets, installed);
    EXPECT_FALSE(store->startupNotice());
    EXPECT_FALSE(store->loadIssue());
    EXPECT_EQ(fileConfig(), store->config());
    EXPECT_TRUE(QFileInfo(iconsFolder()).isDir());
}

struct FallbackCase {
    const char *name;
    QList<BrowserTarget> installed;
    std::optional<QString> fallbackTargetID;
};

class ConfigStoreFreshFallbackTest : public ConfigStoreFixture,
                                     public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ConfigStoreFreshFallbackTest, FallbackIsTheFirstPlainSafari) {
    installed = GetParam().installed;
    EXPECT_EQ(makeStore()->config().fallbackTargetID, GetParam().fallbackTargetID);
}

INSTANTIATE_TEST_SUITE_P(
    , ConfigStoreFreshFallbackTest,
    ::testing::Values(FallbackCase{"plainSafariAfterPrivateOne",
                                   {target("FF", firefox), target("SP", safari, true),
                                    target("S", safari), target("S2", safari)},
                                   QStringLiteral("S")},
                      FallbackCase{"onlyPrivateSafari", {target("SP", safari, true)}, std::nullopt},
                      FallbackCase{"caseDiffers",
                                   {target("S", QStringLiteral("com.apple.safari"))},
                                   std::nullopt},
                      FallbackCase{"noSafari", {target("FF", firefox)}, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

struct ExistingFileCase {
    const char *name;
    QByteArray bytes;
    bool rewritten;
};

class ConfigStoreExistingFileTest : public ConfigStoreFixture,
                                    public ::testing::WithParamInterface<ExistingFileCase> {};

TEST_P(ConfigStoreExistingFileTest, LoadsAndRewritesOnlyWhatNeedsIt) {
    installed = {target("FF", firefox)};
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeInPlace(GetParam().bytes);

    const auto store = makeStore();

    EXPECT_FALSE(store->startupNotice());
    EXPECT_FALSE(store->config().target(QStringLiteral("FF"))) << "detected instead of loaded";
    EXPECT_EQ(fileBytes() != GetParam().bytes, GetParam().rewritten);
    EXPECT_EQ(fileConfig(), store->config());
    EXPECT_TRUE(backups().isEmpty());

    // What was written is what later reads give: nothing changes on reload.
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    store->reload();
    EXPECT_EQ(changes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    , ConfigStoreExistingFileTest,
    ::testing::Values(
        ExistingFileCase{"versionOne", R"({"version": 1, "openFallbackOnCancel": true})", true},
        ExistingFileCase{"noVersion", R"({"alwaysAsk": false})", true},
        ExistingFileCase{"currentVersionHandWritten", R"({"version": 2, "alwaysAsk": false})",
                         false},
        ExistingFileCase{"laterVersion", R"({"version": 7})", false},
        ExistingFileCase{"targetWithoutIdentifier",
                         R"({"version": 2, "targets": [{"browserBundleID": "com.apple.Safari"}]})",
                         false},
        ExistingFileCase{"unknownKeyAndRuleWithoutIdentifier",
                         R"({"_note": "keep me", "version": 2,
                             "targets": [{"id": "S", "browserBundleID": "com.apple.Safari"}],
                             "rules": [{"pattern": "a.test", "targetID": "S"}]})",
                         false},
        ExistingFileCase{"repeatedIdentifiers",
                         R"({"version": 2,
                             "targets": [{"id": "S", "browserBundleID": "com.apple.Safari"},
                                         {"id": "S", "browserBundleID": "org.mozilla.firefox"}]})",
                         false},
        ExistingFileCase{
            "oldFormatWithoutIdentifiers",
            R"({"_note": "gone", "targets": [{"browserBundleID": "com.apple.Safari"}]})", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ConfigStoreStartTest, OldFormatIsMigratedWhenRewritten) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeInPlace(R"({"version": 1, "openFallbackOnCancel": true, "alwaysAsk": false})");

    const auto store = makeStore();

    ASSERT_TRUE(fileConfig());
    EXPECT_EQ(fileConfig()->version, 2);
    EXPECT_FALSE(fileConfig()->openFallbackOnCancel);
    EXPECT_FALSE(fileConfig()->alwaysAsk);
    EXPECT_TRUE(fileBytes().contains("\"version\": 2"));
}

TEST_F(ConfigStoreStartTest, BrokenFileIsBackedUpAndReplacedWithANotice) {
    installed = {target("S", safari)};
    const QByteArray broken = "{\"alwaysAsk\": fals";
    ASSERT_TRUE(QDir().mkpath(folder()));
    writeInPlace(broken);

    const auto store = makeStore();

    ASSERT_EQ(backups().size(), 1);
    const QString backup = backups().first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^config\.broken-\d{8}-\d{6}\.json$)"))
                    .match(backup)
                    .hasMatch())
        << backup.toStdString();
    QFile copy(folder() + QLatin1Char('/') + backup);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), broken);

    EXPECT_EQ(store->startupNotice(),
              QStringLiteral("Vorlotap couldn't read config.json (The file is not valid JSON). "
                             "Your file was saved as %1. Started with freshly detected browsers.")
                  .arg(backup));
    EXPECT_EQ(store->config().targets, installed);
    EXPECT_EQ(store->config().fallbackTargetID, QStringLiteral("S"));
    EXPECT_FALSE(store->loadIssue());
    EXPECT_EQ(fileConfig(), store->config());

    // What was written in its place is ours, not the user's word, until the user's file is read.
    EXPECT_TRUE(store->runsOnStandIn());
    QSignalSpy standInEnded(store.get(), &ConfigStore::standInEnded);
    store->reload();
    EXPECT_TRUE(store->runsOnStandIn()) << "read again, the file holds what was written";
    AppConfig fixed = store->config();
    fixed.launchAtLogin = true;
    ASSERT_TRUE(waitForNewFileTimes());
    writeInPlace(encoded(fixed));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !store->runsOnStandIn(); }, waitMs));
    EXPECT_EQ(standInEnded.count(), 1);
    EXPECT_EQ(store->config(), fixed);
}

TEST_F(ConfigStoreStartTest, BrokenFileThatCannotBeBackedUpIsNeverOverwritten) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QByteArray broken = "{\"targets\": 1}";
    writeInPlace(broken);
    // Every backup name of the next few seconds is taken, so the copy fails.
    QStringList blockers;
    const QDateTime now = QDateTime::currentDateTime();
    for (int second = 0; second < 3; ++second) {
        const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (int attempt = 1; attempt <= maxBackupsPerSecond; ++attempt) {
            blockers << folder() + QStringLiteral("/config.broken-") + stamp +
                            (attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt)) +
                            QStringLiteral(".json");
            ASSERT_TRUE(QFile(blockers.last()).open(QIODevice::WriteOnly));
        }
    }

    const LogCapture log;
    const auto store = makeStore();

    EXPECT_TRUE(
        log.contains(QStringLiteral("config"), QStringLiteral("Couldn't back up config: ")));
    ASSERT_TRUE(store->startupNotice());
    EXPECT_TRUE(
        store->startupNotice()->startsWith(QStringLiteral("Vorlotap couldn't read config.json (")));
    EXPECT_TRUE(store->startupNotice()->endsWith(
        QStringLiteral("). Started with freshly detected browsers.")))
        << store->startupNotice()->toStdString();
    EXPECT_FALSE(store->startupNotice()->contains(QStringLiteral("saved as")));
    EXPECT_TRUE(store->loadIssue()) << "the file on disk is still not in step";

    store->update([](AppConfig &config) { config.alwaysAsk = false; });
    store->flushPendingSave();
    EXPECT_TRUE(store->loadIssue());
    EXPECT_EQ(fileBytes(), broken);
    EXPECT_TRUE(log.contains(QStringLiteral("config"), QStringLiteral("Saving config failed: ")));

    // Once a backup can be made, the next save makes it and then writes.
    for (const QString &blocker : std::as_const(blockers))
        ASSERT_TRUE(QFile::remove(blocker));
    EXPECT_TRUE(store->saveNow());
    EXPECT_FALSE(store->loadIssue());
    EXPECT_EQ(fileConfig(), store->config());
    ASSERT_EQ(backups().size(), 1);
}

TEST_F(ConfigStoreStartTest, ConfigThatIsNoRegularFileIsReportedWithoutWaitingOnIt) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Opening a pipe waits for a writer: reading or copying it would hang the start.
    ASSERT_EQ(::mkfifo(QFile::encodeName(configPath()).constData(), 0600), 0);

    const auto store = makeStore();

    EXPECT_EQ(store->startupNotice(),
              QStringLiteral("Vorlotap couldn't read config.json (Not a regular file). "
                             "Your file stays as it is and is read as soon as it can be. "
                             "Started with freshly detected browsers."));
    EXPECT_TRUE(store->loadIssue());
    store->reload();
    EXPECT_TRUE(store->loadIssue());
    EXPECT_FALSE(store->saveNow());
    EXPECT_FALSE(QFileInfo(configPath()).isFile()) << "the user's pipe stays as it is";
    EXPECT_TRUE(backups().isEmpty());
}

TEST_F(ConfigStoreStartTest, BackupsWithinOneSecondAreAllKept) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7));
    QStringList names;
    for (const QByteArray content : {"first", "second"}) {
        writeInPlace(content);
        const std::optional<QString> backup = backupBrokenConfig(configPath(), time);
        ASSERT_TRUE(backup);
        names << QFileInfo(*backup).fileName();
    }

    EXPECT_EQ(names, (QStringList{QStringLiteral("config.broken-20260304-050607.json"),
                                  QStringLiteral("config.broken-20260304-050607-2.json")}));
    for (int index = 0; index < 2; ++index) {
        QFile file(folder() + QLatin1Char('/') + names[index]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), index == 0 ? "first" : "second");
    }
}

using ConfigStoreSaveTest = ConfigStoreFixture;

TEST_F(ConfigStoreSaveTest, BurstOfEditsIsWrittenOnceAfterTheLast) {
    const auto store = makeStore();
    std::optional<FileStamp> before = FileStamp::of(configPath());

    QElapsedTimer sinceEdit;
    for (int scale = 1; scale <= 5; ++scale) {
        store->update([&](AppConfig &config) { config.pickerScale = 1.0 + scale / 10.0; });
        sinceEdit.start();
        QTest::qWait(ConfigStore::saveDelayMs / 5);
        // A starved machine can overrun the short wait past the delay (less a timer's slack):
        // then the save is due, and the burst starts over from what it wrote.
        if (sinceEdit.elapsed() >= ConfigStore::saveDelayMs * 9 / 10) {
            before = FileStamp::of(configPath());
            continue;
        }
        EXPECT_EQ(FileStamp::of(configPath()), before) << "written during the burst";
        if (scale == 5) {
            EXPECT_TRUE(store->hasPendingSave());
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->hasPendingSave(); }, waitMs));
    EXPECT_EQ(fileConfig(), store->config());
    EXPECT_DOUBLE_EQ(fileConfig()->pickerScale, 1.5);
}

TEST_F(ConfigStoreSaveTest, PendingSaveIsWrittenOnFlushAndWhenTheStoreEnds) {
    for (const bool flush : {true, false}) {
        SCOPED_TRACE(flush ? "flush" : "store ends");
        auto store = makeStore();
        const bool paused = !store->config().pickerPaused;
        store->update([&](AppConfig &config) { config.pickerPaused = paused; });
        ASSERT_NE(fileConfig()->pickerPaused, paused);
        if (flush)
            store->flushPendingSave();
        else
            store.reset();
        EXPECT_EQ(fileConfig()->pickerPaused, paused);
        EXPECT_FALSE(store && store->hasPendingSave());
    }
}

TEST_F(ConfigStoreSaveTest, FlushWithoutPendingSaveWritesNothing) {
    const auto store = makeStore();
    ASSERT_TRUE(QFile::remove(configPath()));

    store->flushPendingSave();

    EXPECT_FALSE(QFileInfo::exists(configPath()));
}

TEST_F(ConfigStoreSaveTest, UnchangedEditIsNeitherAnnouncedNorSaved) {
    const auto store = makeStore();
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    QSignalSpy published(store.get(), &ConfigStore::configPublished);

    store->update([](AppConfig &config) { config.alwaysAsk = true; });

    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(published.count(), 0);
    EXPECT_FALSE(store->hasPendingSave());
}

TEST_F(ConfigStoreSaveTest, EditIsPublishedThenAnnouncedWithTheNewValue) {
    const auto store = makeStore();
    QStringList order;
    bool seenByObserver = true;
    QObject::connect(store.get(), &ConfigStore::configPublished,
                     [&] { order << QStringLiteral("published"); });
    QObject::connect(store.get(), &ConfigStore::configDidChange, [&] {
        order << QStringLiteral("changed");
        seenByObserver = store->config().alwaysAsk;
    });

    store->update([](AppConfig &config) { config.alwaysAsk = false; });

    EXPECT_EQ(order, (QStringList{QStringLiteral("published"), QStringLiteral("changed")}));
    EXPECT_FALSE(seenByObserver);
    EXPECT_TRUE(store->hasPendingSave());
}

} // namespace
