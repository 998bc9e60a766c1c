#include "ConfigStoreFixture.h"
#include "support/ConfigRecords.h"
#include "support/LogCapture.h"
#include "support/OrdinaryUser.h"

#include <sys/stat.h>

namespace {

const QString safari = QStringLiteral("com.apple.Safari");
const QString firefox = QStringLiteral("org.mozilla.firefox");

// The user's own configuration, nothing like what detection finds.
QByteArray usersFile() {
    AppConfig config;
    config.targets = {browserTarget(QStringLiteral("FF"), QStringLiteral("Work"), firefox)};
    config.rules = {
        routingRule(QStringLiteral("R"), QStringLiteral("work.example"), QStringLiteral("FF"))};
    return config.encodedData().value();
}

QByteArray native(const QString &path) {
    return QFile::encodeName(path);
}

// Where the user's file lives.
struct Places {
    QString folder;
    QString configPath;
    // Where config.json leads when it is a link: a folder on a volume that is mounted later.
    QString volume;
    QString unmounted;
};

void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// One way a config.json that is there can be out of reach when the application starts, and how
// it comes within reach again.
struct OutOfReach {
    const char *name;
    // Permission bits refuse nothing to root: these ways need an ordinary user.
    bool needsOrdinaryUser;
    // Writes the user's file where config.json will lead, then puts it out of reach.
    void (*hide)(const Places &, const QByteArray &);
    void (*reveal)(const Places &);
};

const OutOfReach waysOutOfReach[] = {
    {"unreadableFolder", true,
     [](const Places &places, const QByteArray &bytes) {
         writeFile(places.configPath, bytes);
         ASSERT_EQ(::chmod(native(places.folder).constData(), 0), 0);
     },
     [](const Places &places) { ASSERT_EQ(::chmod(native(places.folder).constData(), 0755), 0); }},
    {"unreadableFile", true,
     [](const Places &places, const QByteArray &bytes) {
         writeFile(places.configPath, bytes);
         ASSERT_EQ(::chmod(native(places.configPath).constData(), 0), 0);
     },
     [](const Places &places) {
         ASSERT_EQ(::chmod(native(places.configPath).constData(), 0644), 0);
     }},
    {"linkIntoAFolderNotThereYet", false,
     [](const Places &places, const QByteArray &bytes) {
         ASSERT_TRUE(QDir().mkpath(places.volume));
         const QString target = places.volume + QStringLiteral("/config.json");
         writeFile(target, bytes);
         ASSERT_TRUE(QFile::link(target, places.configPath));
         ASSERT_TRUE(QDir().rename(places.volume, places.unmounted));
     },
     [](const Places &places) { ASSERT_TRUE(QDir().rename(places.unmounted, places.volume)); }},
};

class ConfigStoreUnreadableTest : public ConfigStoreFixture,
                                  public ::testing::WithParamInterface<OutOfReach> {
protected:
    void SetUp() override {
        installed = {target("S", safari), target("SP", safari, true)};
        if (GetParam().needsOrdinaryUser) {
            user.emplace(root.path());
            ASSERT_TRUE(user->ready()) << "cannot act as an ordinary user here";
        }
        ASSERT_TRUE(QDir().mkpath(folder()));
        GetParam().hide(places(), usersFile());
    }
    void TearDown() override {
        // Whatever the test left out of reach, the temporary folder must go.
        ::chmod(native(folder()).constData(), 0755);
        ::chmod(native(configPath()).constData(), 0644);
    }

    Places places() const {
        return {folder(), configPath(), root.path() + QStringLiteral("/volume"),
                root.path() + QStringLiteral("/volume-unmounted")};
    }

    QStringList keptCopies() const {
        return QDir(folder()).entryList({QStringLiteral("config.*-*")}, QDir::Files);
    }

    std::optional<OrdinaryUser> user;
};

TEST_P(ConfigStoreUnreadableTest, FileUnreadableAtStartIsNeverWrittenOverAndTakenOnceReadable) {
    const LogCapture log;
    auto store = makeStore();

    EXPECT_EQ(store->config().targets, installed) << "runs on freshly detected browsers";
    ASSERT_TRUE(store->startupNotice());
    EXPECT_TRUE(
        store->startupNotice()->startsWith(QStringLiteral("Vorlotap couldn't read config.json (")))
        << store->startupNotice()->toStdString();
    EXPECT_TRUE(store->startupNotice()->contains(QStringLiteral("Your file stays as it is")))
        << store->startupNotice()->toStdString();
    EXPECT_TRUE(store->loadIssue());
    EXPECT_TRUE(log.contains(QStringLiteral("config"),
                             QStringLiteral("Couldn't read config.json at start: ")));

    EXPECT_TRUE(store->runsOnStandIn());

    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);
    QSignalSpy standInEnded(store.get(), &ConfigStore::standInEnded);
    GetParam().reveal(places());
    const AppConfig users = AppConfig::decode(usersFile()).config.value();
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->config() == users; }, waitMs))
        << "the user's file is taken as soon as it can be read";
    EXPECT_FALSE(store->loadIssue());
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(store->runsOnStandIn());
    EXPECT_EQ(standInEnded.count(), 1);
    EXPECT_FALSE(store->discardedEdits()) << "nothing was changed in the application";

    // Quitting with nothing done in the application.
    store.reset();
    EXPECT_EQ(fileBytes(), usersFile());
    EXPECT_TRUE(keptCopies().isEmpty()) << keptCopies().join(u' ').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("config"), QStringLiteral("Saving config failed")));
    EXPECT_FALSE(log.contains(QStringLiteral("config"), QStringLiteral("edited on disk")));
}

TEST_P(ConfigStoreUnreadableTest, AnEditMadeMeanwhileIsSavedOverItOnlyOnceItIsKept) {
    auto store = makeStore();
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();
    EXPECT_TRUE(store->saveIssue()) << "nothing is written while the file is out of reach";

    GetParam().reveal(places());
    EXPECT_EQ(fileBytes(), usersFile());
    // Quitting before the file was read again.
    store->flushPendingSave();

    EXPECT_FALSE(store->saveIssue());
    EXPECT_EQ(fileConfig(), store->config());
    const QStringList kept = keptCopies();
    ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
    EXPECT_TRUE(kept.first().startsWith(QStringLiteral("config.overwritten-")))
        << kept.first().toStdString();
    QFile copy(folder() + u'/' + kept.first());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), usersFile());
}

TEST_P(ConfigStoreUnreadableTest, AnEditMadeMeanwhileThatGivesWayToTheFileIsNamed) {
    auto store = makeStore();
    const LogCapture log;
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();
    ASSERT_TRUE(store->saveIssue());

    GetParam().reveal(places());
    const AppConfig users = AppConfig::decode(usersFile()).config.value();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->config() == users; }, waitMs));

    EXPECT_FALSE(store->saveIssue());
    const QString lost = QStringLiteral("config.json can be read again, and its settings are in "
                                        "force. Not saved: Pause the corvel");
    EXPECT_EQ(store->discardedEdits(), lost);
    EXPECT_TRUE(
        log.contains(QStringLiteral("config"), QStringLiteral("Not saved: Pause the corvel")));

    // The next change made here is saved, and the news is old.
    store->update([](AppConfig &config) { config.alwaysAsk = false; });
    store->flushPendingSave();
    EXPECT_FALSE(store->discardedEdits());
    EXPECT_EQ(fileConfig(), store->config());
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfigStoreUnreadableTest, ::testing::ValuesIn(waysOutOfReach),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
