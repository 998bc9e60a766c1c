#include "ConfigStoreFixture.h"
#include "support/LogCapture.h"

#include <QProcess>
#include <functional>

namespace {

// config.json is a link into a dotfiles folder, as a dotfiles user keeps it: in a git repository,
// or on a volume that may be unmounted and mounted again with other contents.
class ConfigStoreLinkedFileTest : public ConfigStoreFixture {
protected:
    void SetUp() override {
        installed = {target("S", QStringLiteral("com.apple.Safari"))};
        ASSERT_TRUE(QDir().mkpath(dotfiles()));
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeTarget(encoded(withScale(AppConfig::defaultConfig(), 1.25)));
        ASSERT_TRUE(QFile::link(linkTarget(), configPath()));
    }

    QString dotfiles() const { return root.path() + QStringLiteral("/dotfiles"); }
    QString linkTarget() const { return dotfiles() + QStringLiteral("/config.json"); }

    static AppConfig withScale(AppConfig config, double scale) {
        config.pickerScale = scale;
        return config;
    }

    // Rewrites the file the link leads to, in place.
    void writeTarget(const QByteArray &bytes) const {
        QFile file(linkTarget());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    bool waitForConfig(const AppConfig &expected) const {
        return QTest::qWaitFor([&] { return store->config() == expected; }, waitMs);
    }

    QStringList keptCopies() const {
        return QDir(folder()).entryList({QStringLiteral("config.*-*")}, QDir::Files);
    }

    bool git(const QStringList &arguments) const {
        QProcess process;
        process.setWorkingDirectory(dotfiles());
        process.start(QStringLiteral("git"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Test"),
                                  QStringLiteral("-c"),
                                  QStringLiteral("user.email=t@example.org")} +
                          arguments);
        return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    std::unique_ptr<ConfigStore> store;
};

TEST_F(ConfigStoreLinkedFileTest, TheLinksTargetIsFollowedThroughEveryReplacement) {
    const QString away = root.path() + QStringLiteral("/unmounted");
    const QString prepared = root.path() + QStringLiteral("/prepared");
    const auto writeInto = [](const QString &folder, const QByteArray &bytes) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/config.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    const struct {
        const char *what;
        std::function<void(const QByteArray &)> replace;
    } replacements[] = {
        {"the volume unmounted, then mounted again with other contents",
         [&](const QByteArray &bytes) {
             ASSERT_TRUE(QDir().rename(dotfiles(), away + QStringLiteral("1")));
             // Long enough for the store to find the link leading nowhere.
             ASSERT_TRUE(QTest::qWaitFor([&] { return store->loadIssue().has_value(); }, waitMs));
             writeInto(dotfiles(), bytes);
         }},
        {"the folder removed and made again",
         [&](const QByteArray &bytes) {
             ASSERT_TRUE(QDir(dotfiles()).removeRecursively());
             ASSERT_TRUE(QTest::qWaitFor([&] { return store->loadIssue().has_value(); }, waitMs));
             writeInto(dotfiles(), bytes);
         }},
        {"the folder replaced by a prepared one moved in",
         [&](const QByteArray &bytes) {
             writeInto(prepared, bytes);
             ASSERT_TRUE(QDir().rename(dotfiles(), away + QStringLiteral("2")));
             ASSERT_TRUE(QDir().rename(prepared, dotfiles()));
         }},
        {"the file removed, and written again after a while",
         [&](const QByteArray &bytes) {
             ASSERT_TRUE(QFile::remove(linkTarget()));
             ASSERT_TRUE(QTest::qWaitFor([&] { return store->loadIssue().has_value(); }, waitMs));
             writeInto(dotfiles(), bytes);
         }},
    };
    const LogCapture log;
    store = makeStore();
    double scale = 0.7;
    for (const auto &replacement : replacements) {
        SCOPED_TRACE(replacement.what);
        const AppConfig replaced = withScale(store->config(), scale);
        replacement.replace(encoded(replaced));
        EXPECT_TRUE(waitForConfig(replaced)) << "the new file is read";
        EXPECT_FALSE(store->loadIssue());

        // And the new file is watched.
        const AppConfig edited = withScale(store->config(), scale + 0.1);
        writeTarget(encoded(edited));
        EXPECT_TRUE(waitForConfig(edited));
        scale += 0.2;
    }

    // Quitting with nothing done in the application writes nothing.
    const QByteArray last = fileBytes();
    store.reset();
    EXPECT_EQ(fileBytes(), last);
    EXPECT_TRUE(QFileInfo(configPath()).isSymLink());
    EXPECT_TRUE(keptCopies().isEmpty()) << keptCopies().join(u' ').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("config"), QStringLiteral("Saving config failed")));
}

TEST_F(ConfigStoreLinkedFileTest, AGitCheckoutIsReadAndAChangeMadeAfterItAppliesToIt) {
    const AppConfig onMain = withScale(AppConfig::defaultConfig(), 1.25);
    AppConfig onOther = withScale(AppConfig::defaultConfig(), 0.75);
    onOther.alwaysAsk = false;
    ASSERT_TRUE(git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
                     QStringLiteral("main")}));
    ASSERT_TRUE(git({QStringLiteral("add"), QStringLiteral("config.json")}));
    ASSERT_TRUE(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                     QStringLiteral("main")}));
    ASSERT_TRUE(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                     QStringLiteral("other")}));
    writeTarget(encoded(onOther));
    ASSERT_TRUE(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
                     QStringLiteral("other")}));
    ASSERT_TRUE(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}));

    const LogCapture log;
    store = makeStore();
    ASSERT_EQ(store->config(), onMain);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // A change not committed yet, put aside while another branch is checked out.
        const AppConfig uncommitted = withScale(store->config(), 1.5 - 0.1 * round);
        writeTarget(encoded(uncommitted));
        ASSERT_TRUE(waitForConfig(uncommitted));
        const QString branch = round % 2 == 0 ? QStringLiteral("other") : QStringLiteral("main");
        ASSERT_TRUE(git({QStringLiteral("stash"), QStringLiteral("-q")}));
        ASSERT_TRUE(git({QStringLiteral("checkout"), QStringLiteral("-q"), branch}));
        ASSERT_TRUE(git({QStringLiteral("stash"), QStringLiteral("drop"), QStringLiteral("-q")}));
        const AppConfig checkedOut = round % 2 == 0 ? onOther : onMain;
        EXPECT_TRUE(waitForConfig(checkedOut));
    }

    // Pause, from the tray.
    store->update([](AppConfig &config) { config.pickerPaused = true; });
    store->flushPendingSave();
    AppConfig paused = onOther;
    paused.pickerPaused = true;
    EXPECT_EQ(fileConfig(), paused);
    EXPECT_TRUE(keptCopies().isEmpty()) << keptCopies().join(u' ').toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("config"), QStringLiteral("edited on disk")));
}

} // namespace
