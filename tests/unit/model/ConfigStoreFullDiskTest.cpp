#include "ConfigStoreFixture.h"
#include "support/ConfigRecords.h"
#include "support/LogCapture.h"
#include "support/RefusedWrites.h"

#include <QImage>
#include <QProcess>

namespace {

const QString firefox = QStringLiteral("org.mozilla.firefox");

// A configuration of the size people keep: a dozen targets, eight rules.
AppConfig everydayConfig() {
    AppConfig config;
    for (int i = 0; i < 12; ++i)
        config.targets.append(browserTarget(QStringLiteral("T%1").arg(i),
                                            QStringLiteral("Firefox %1").arg(i), firefox));
    for (int i = 0; i < 8; ++i)
        config.rules.append(routingRule(QStringLiteral("R%1").arg(i),
                                        QStringLiteral("site%1.example").arg(i),
                                        QStringLiteral("T%1").arg(i)));
    return config;
}

// Whatever refuses the writes, the file on disk is either the old one or the new one, whole,
// and a failure is reported and kept until a save succeeds.
class ConfigStoreFullDiskTest : public ConfigStoreFixture {
protected:
    QStringList leftovers() const {
        return QDir(folder())
            .entryList(QDir::Files | QDir::Hidden)
            .filter(QStringLiteral("config.json."));
    }
};

TEST_F(ConfigStoreFullDiskTest, AnEditThatCannotBeSavedLeavesTheFileAndIsSavedLater) {
    for (const auto &way : refusedWriteWays(folder())) {
        SCOPED_TRACE(way->what());
        writeInPlace(encoded(everydayConfig()));
        const QByteArray before = fileBytes();
        auto store = makeStore();
        QSignalSpy issues(store.get(), &ConfigStore::saveIssuePublished);

        way->refuse();
        store->update([](AppConfig &config) { config.pickerPaused = true; });
        EXPECT_FALSE(store->saveNow());
        way->allow();

        EXPECT_EQ(fileBytes(), before);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
        ASSERT_TRUE(store->saveIssue());
        EXPECT_TRUE(store->saveIssue()->contains(QStringLiteral("No space left on device")) ||
                    store->saveIssue()->contains(QStringLiteral("File too large")))
            << store->saveIssue()->toStdString();
        EXPECT_EQ(issues.count(), 1);
        EXPECT_TRUE(store->config().pickerPaused) << "the edit stays in force";

        store->flushPendingSave();
        EXPECT_FALSE(store->saveIssue());
        EXPECT_EQ(issues.count(), 2);
        ASSERT_TRUE(fileConfig());
        EXPECT_TRUE(fileConfig()->pickerPaused);
        store.reset();
    }
}

TEST_F(ConfigStoreFullDiskTest, AnOlderFileThatCannotBeRewrittenAtStartStaysAsItWas) {
    for (const auto &way : refusedWriteWays(folder())) {
        SCOPED_TRACE(way->what());
        QByteArray older = encoded(everydayConfig());
        older.replace("\"version\" : 2", "\"version\" : 1");
        older.replace("\"version\": 2", "\"version\": 1");
        writeInPlace(older);

        way->refuse();
        const auto store = makeStore();
        way->allow();

        EXPECT_EQ(fileBytes(), older);
        EXPECT_TRUE(store->saveIssue());
        EXPECT_EQ(store->config().targets, everydayConfig().targets);
    }
}

TEST_F(ConfigStoreFullDiskTest, AnIconImportThatCannotBeWrittenFailsAndLeavesNoFile) {
    const QString source = root.path() + QStringLiteral("/in.png");
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(source, "PNG"));
    for (const auto &way : refusedWriteWays(folder())) {
        SCOPED_TRACE(way->what());
        const auto store = makeStore();

        way->refuse();
        const ImportedIcon icon = store->importIcon(source, QStringLiteral("T"));
        way->allow();

        EXPECT_FALSE(icon.fileName);
        EXPECT_FALSE(icon.errorDescription.isEmpty());
        EXPECT_TRUE(QDir(iconsFolder()).isEmpty(QDir::Files | QDir::Hidden))
            << QDir(iconsFolder()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
    }
}

// The folder above the configuration's cannot take a new folder: a read-only file system where
// mounting is allowed (as root on the CI machine), else a folder without write permission.
class UnwritableParent {
public:
    explicit UnwritableParent(const QString &path) : path_(path) {
        mounted_ =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("ro,size=64k"), QStringLiteral("tmpfs"), path}) == 0;
        if (!mounted_)
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~UnwritableParent() {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path_});
        else
            QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The reason the system gives for a folder that cannot be made there.
    QString reason() const {
        return mounted_ ? QStringLiteral("Read-only file system")
                        : QStringLiteral("Permission denied");
    }

private:
    QString path_;
    bool mounted_ = false;
};

TEST_F(ConfigStoreFullDiskTest, AFolderThatCannotBeMadeIsNamedWithItsReason) {
    installed = {target("FF", firefox)};
    QTemporaryDir elsewhere;
    const QString blocker = elsewhere.filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UnwritableParent readOnly(root.path());
    const struct {
        const char *what;
        QString folder;
        QString failure;
    } cases[] = {
        {"an unwritable parent", folder(),
         QStringLiteral("Couldn't create %1: %2").arg(folder(), readOnly.reason())},
        {"a file in the way", blocker + QStringLiteral("/Vorlotap"),
         QStringLiteral("Couldn't create %1/Vorlotap: Not a directory").arg(blocker)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        ConfigStore store(c.folder, ConfigStore::Catalog{[this] { return installed; }, {}, {}});

        EXPECT_EQ(store.saveIssue(), c.failure);
        EXPECT_TRUE(log.contains(QStringLiteral("config"),
                                 QStringLiteral("Saving config failed: ") + c.failure));
        EXPECT_EQ(store.config().targets, installed);
    }
}

} // namespace
