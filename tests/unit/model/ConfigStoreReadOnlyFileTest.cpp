#include "ConfigStoreFixture.h"
#include "support/OrdinaryUser.h"

namespace {

// What reaches the store first once a read-only config.json is writable again.
struct AfterWritable {
    const char *name;
    // Another edit in the application and a flush, before the watcher's check.
    bool editAndFlushFirst;
};

// A config.json made read-only (`chmod 444`) refuses the saves of edits made in the application;
// made writable again with its content unchanged, it holds no hand edit.
class ConfigStoreReadOnlyFileTest : public ConfigStoreFixture,
                                    public ::testing::WithParamInterface<AfterWritable> {
protected:
    void SetUp() override {
        // Permission bits refuse nothing to root.
        user.emplace(root.path());
        ASSERT_TRUE(user->ready()) << "cannot act as an ordinary user here";
        installed = {target("S", QStringLiteral("com.apple.Safari")),
                     target("F", QStringLiteral("org.mozilla.firefox"))};
        store = makeStore();
    }
    void TearDown() override { store.reset(); }

    void setMode(mode_t mode) const {
        ASSERT_TRUE(waitForNewFileTimes());
        ASSERT_EQ(::chmod(QFile::encodeName(configPath()).constData(), mode), 0);
    }

    std::optional<OrdinaryUser> user;
    std::unique_ptr<ConfigStore> store;
};

TEST_P(ConfigStoreReadOnlyFileTest, EditThatCouldNotBeSavedIsKeptAndSavedOnceWritable) {
    const QByteArray before = fileBytes();
    setMode(0444);
    QTest::qWait(settleMs);
    store->update([](AppConfig &config) { config.targets[0].isEnabled = false; });
    store->flushPendingSave();
    ASSERT_TRUE(store->saveIssue());
    ASSERT_EQ(fileBytes(), before);

    setMode(0644);
    if (GetParam().editAndFlushFirst) {
        store->update([](AppConfig &config) { config.targets[1].isEnabled = false; });
        store->flushPendingSave();
    } else {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !store->saveIssue(); }, waitMs));
    }
    QTest::qWait(settleMs);

    EXPECT_FALSE(store->config().targets[0].isEnabled) << "the edit is kept";
    EXPECT_FALSE(store->saveIssue());
    EXPECT_EQ(fileConfig(), store->config());
    const QStringList kept = QDir(folder()).entryList({QStringLiteral("config.*-*")});
    EXPECT_TRUE(kept.isEmpty()) << "a copy of an unchanged file: " << kept.join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfigStoreReadOnlyFileTest,
                         ::testing::Values(AfterWritable{"watcherFirst", false},
                                           AfterWritable{"editAndFlushFirst", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
