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
    // A picture in a file of its own, as the user might put one anywhere.
    QString writePicture(const QString &path) const {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }
    // The file name of a picture imported into "Icons" for the target `baseName`.
    QString importedIcon(const ConfigStore &store, const QString &baseName) const {
        const ImportedIcon icon =
            store.importIcon(writePicture(root.path() + QStringLiteral("/chosen.png")), baseName);
        EXPECT_TRUE(icon) << icon.errorDescription.toStdString();
        return icon.fileName.value_or(QString());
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
    const auto store = makeStore();
    const QString shared = importedIcon(*store, QStringLiteral("A"));
    const QString own = importedIcon(*store, QStringLiteral("C"));
    store->update([&](AppConfig &config) {
        config.targets = {withIcon("A", shared), withIcon("B", shared), withIcon("C", own),
                          withIcon("D", userFile)};
    });

    store->removeTarget(QStringLiteral("A"));
    EXPECT_TRUE(QFileInfo::exists(iconsFolder() + u'/' + shared));
    store->removeTarget(QStringLiteral("B"));
    EXPECT_FALSE(QFileInfo::exists(iconsFolder() + u'/' + shared));
    store->removeTarget(QStringLiteral("C"));
    EXPECT_FALSE(QFileInfo::exists(iconsFolder() + u'/' + own));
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
    const QString used = importedIcon(*store, QStringLiteral("U"));
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/outside.png"),
                            iconsFolder() + QStringLiteral("/link.png")));
    store->update([&](AppConfig &config) {
        // The same file, named as an absolute path: still in use.
        config.targets = {withIcon("U", iconsFolder() + u'/' + used)};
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
                                   used};
    for (const QString &name : unsafeNames)
        store->deleteIconIfUnused(name);

    EXPECT_TRUE(QFileInfo(iconsFolder() + QStringLiteral("/folder/inner.png")).isFile());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("/beside.png")).isFile());
    EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/outside.png")).isFile());
    EXPECT_TRUE(QFileInfo(iconsFolder() + QStringLiteral("/link.png")).isSymLink());
    EXPECT_TRUE(QFileInfo(iconsFolder() + u'/' + used).isFile());
    EXPECT_TRUE(QFileInfo(configPath()).isFile());

    store->update([](AppConfig &config) { config.targets.clear(); });
    store->deleteIconIfUnused(used);
    EXPECT_FALSE(QFileInfo::exists(iconsFolder() + u'/' + used));
}

// Only a file that an import wrote is ever deleted: a picture the user put into "Icons" and named
// by its file name stays when its target is removed or gets another icon, whatever its name.
TEST_F(ConfigStoreTargetsTest, PicturesTheUserPutIntoIconsAreNeverDeleted) {
    const auto store = makeStore();
    const QString imported = importedIcon(*store, QStringLiteral("T"));
    const struct {
        const char *what;
        QString name;
        bool isPicture;
    } cases[] = {
        {"a picture with a name of its own", QStringLiteral("firefox.png"), true},
        {"a picture named as an import names its files", QStringLiteral("IMG-20240101.png"), true},
        {"a text file named as an import names its files", QStringLiteral("T-0A1B2C3D.png"), false},
        {"an imported icon copied by the user", QStringLiteral("copy.png"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = iconsFolder() + u'/' + c.name;
        if (c.name == QStringLiteral("copy.png"))
            ASSERT_TRUE(QFile::copy(iconsFolder() + u'/' + imported, path));
        else if (c.isPicture)
            writePicture(path);
        else
            touch(path);
        store->update([&](AppConfig &config) {
            config.targets = {withIcon("A", c.name), withIcon("B", c.name)};
        });

        store->removeTarget(QStringLiteral("A"));
        store->removeTarget(QStringLiteral("B"));
        store->deleteIconIfUnused(c.name);
        EXPECT_TRUE(QFileInfo(path).isFile());
    }
}

} // namespace
