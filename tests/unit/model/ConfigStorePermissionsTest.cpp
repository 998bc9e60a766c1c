#include "ConfigStoreFixture.h"

#include <sys/stat.h>

namespace {

// In octal, as `ls` and `chmod` speak of them.
std::string octal(mode_t mode) {
    return QString::number(mode, 8).toStdString();
}

std::string permissionsOf(const QString &path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return "none";
    return octal(info.st_mode & 07777);
}

// A private configuration stays private: its backups and rewrites are readable by whoever could
// read the file, and by no one else. Two modes, so that whatever the umask, a copy made with it
// differs from one of them.
class ConfigStorePermissionsTest : public ConfigStoreFixture,
                                   public ::testing::WithParamInterface<mode_t> {
protected:
    void writeWithMode(const QByteArray &bytes) const {
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeInPlace(bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(configPath()).constData(), GetParam()), 0);
    }

    // The one backup named `prefix`..., whose mode is checked.
    void expectOneBackupWithTheFilesMode(const QString &prefix) const {
        const QStringList kept = QDir(folder()).entryList({prefix + u'*'});
        ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
        EXPECT_EQ(permissionsOf(folder() + u'/' + kept.first()), octal(GetParam()))
            << kept.first().toStdString();
    }
};

TEST_P(ConfigStorePermissionsTest, BackupsAndRewritesKeepTheFilesPermissions) {
    writeWithMode("{\"targets\": 1}");
    auto store = makeStore();
    expectOneBackupWithTheFilesMode(QStringLiteral("config.broken-"));
    EXPECT_EQ(fileConfig(), store->config());
    EXPECT_EQ(permissionsOf(configPath()), octal(GetParam())) << "the fresh file";

    // A hand edit that an edit in the application overwrites.
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    AppConfig handEdit = store->config();
    handEdit.pickerScale = 1.5;
    writeInPlace(encoded(handEdit));
    store->flushPendingSave();
    expectOneBackupWithTheFilesMode(QStringLiteral("config.overwritten-"));
    EXPECT_EQ(permissionsOf(configPath()), octal(GetParam())) << "the rewritten file";
}

TEST_P(ConfigStorePermissionsTest, SavingThroughALinkRewritesItsTarget) {
    const QString dotfiles = root.path() + QStringLiteral("/dotfiles");
    ASSERT_TRUE(QDir().mkpath(dotfiles));
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString target = dotfiles + QStringLiteral("/config.json");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(encoded(AppConfig::defaultConfig())), 0);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), GetParam()), 0);
    ASSERT_TRUE(QFile::link(target, configPath()));

    auto store = makeStore();
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();

    EXPECT_EQ(QFileInfo(configPath()).symLinkTarget(), target) << "the link stays a link";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(AppConfig::decode(file.readAll()).config, store->config());
    EXPECT_EQ(permissionsOf(target), octal(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Modes, ConfigStorePermissionsTest, ::testing::Values(0600, 0640),
                         [](const auto &info) { return octal(info.param); });

} // namespace
