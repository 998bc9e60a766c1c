#include "ConfigStoreFixture.h"

namespace {

const QString safari = QStringLiteral("com.apple.Safari");
const QString firefox = QStringLiteral("org.mozilla.firefox");

class ConfigStoreTargetsTest : public ConfigStoreFixture {
protected:
    void touch(const QString &path) const {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("png");
    }
    BrowserTarget withIcon(const QString &id, const QString &icon) const {
        BrowserTarget result = target(id, firefox);
        result.customIconPath = icon;
        return result;
    }
};

TEST_F(ConfigStoreTargetsTest, NewlyInstalledBrowsersAreAppendedOnce) {
    installed = {target("FF", firefox)};
    const auto store = makeStore();
    ASSERT_FALSE(store->config().fallbackTargetID);
    installed += {target("SP", safari, true), target("S", safari)};
    QSignalSpy changes(store.get(), &ConfigStore::configDidChange);

    EXPECT_EQ(store->addNewlyInstalledBrowsers(), 2);
    EXPECT_EQ(store->config().targets, installed);
    EXPECT_EQ(store->config().fallbackTargetID, QStringLiteral("S"));
    EXPECT_TRUE(store->hasPendingSave());

    EXPECT_EQ(store->addNewlyInstalledBrowsers(), 0);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ConfigStoreTargetsTest, ChosenFallbackStaysWhenBrowsersAreAdded) {
    const auto store = makeStore();
    store->update([](AppConfig &config) { config.fallbackTargetID = QStringLiteral("gone"); });
    installed = {target("S", safari)};

    EXPECT_EQ(store->addNewlyInstalledBrowsers(), 1);
    EXPECT_EQ(store->config().fallbackTargetID, QStringLiteral("gone"));
}

TEST_F(ConfigStoreTargetsTest, RemovingTargetsDeletesOnlyImportedIconsNoOneUses) {
    const QString userFile = root.path() + QStringLiteral("/mine.png");
    touch(userFile);
    installed = {withIcon("A", "shared.png"), withIcon("B", "shared.png"), withIcon("C", "own.png"),
                 withIcon("D", userFile)};
    const auto store = makeStore();
    touch(iconsFolder() + QStringLiteral("/shared.png"));
    touch(iconsFolder() + QStringLiteral("/own.png"));

    store->removeTarget(QStringLiteral("A"));
    EXPECT_TRUE(QFileInfo::exists(iconsFolder() + QStringLiteral("/shared.png")));
    store->removeTarget(QStringLiteral("B"));
    EXPECT_FALSE(QFileInfo::exists(iconsFolder() + QStringLiteral("/shared.png")));
    store->removeTarget(QStringLiteral("C"));
    EXPECT_FALSE(QFileInfo::exists(iconsFolder() + QStringLiteral("/own.png")));
    store->removeTarget(QStringLiteral("D"));
    EXPECT_TRUE(QFileInfo::exists(userFile));
    EXPECT_TRUE(store->config().targets.isEmpty());
}

TEST_F(ConfigStoreTargetsTest, IconDeletionLeavesEverythingButUnusedFilesInIcons) {
    const auto store = makeStore();
    ASSERT_TRUE(QDir(iconsFolder()).mkdir(QStringLiteral("folder")));
    touch(iconsFolder() + QStringLiteral("/folder/inner.png"));
    touch(folder() + QStringLiteral("/beside.png"));
    touch(root.path() + QStringLiteral("/outside.png"));
    touch(iconsFolder() + QStringLiteral("/used.png"));
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/outside.png"),
                            iconsFolder() + QStringLiteral("/link.png")));
    store->update([&](AppConfig &config) {
        // The same file, named as an absolute path: still in use.
        config.targets = {withIcon("U", iconsFolder() + QStringLiteral("/used.png"))};
    });

    const QString unsafeNames[] = {QString(),
                                   QStringLiteral("."),
                                   QStringLiteral(".."),
                                   QStringLiteral("folder"),
                                   QStringLiteral("folder/inner.png"),
                                   QStringLiteral("../beside.png"),
                                   QStringLiteral("../../outside.png"),
                                   root.path() + QStringLiteral("/outside.png"),
                                   QStringLiteral("link.png"),
                                   QStringLiteral("used.png")};
    for (const QString &name : unsafeNames)
        store->deleteIconIfUnused(name);

    EXPECT_TRUE(QFileInfo(iconsFolder() + QStringLiteral("/folder/inner.png")).isFile());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/beside.png")).isFile());
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/outside.png")).isFile());
    EXPECT_TRUE(QFileInfo(iconsFolder() + QStringLiteral("/link.png")).isSymLink());
    EXPECT_TRUE(QFileInfo(iconsFolder() + QStringLiteral("/used.png")).isFile());
    EXPECT_TRUE(QFileInfo(configPath()).isFile());

    store->update([](AppConfig &config) { config.targets.clear(); });
    store->deleteIconIfUnused(QStringLiteral("used.png"));
    EXPECT_FALSE(QFileInfo::exists(iconsFolder() + QStringLiteral("/used.png")));
}

} // namespace
