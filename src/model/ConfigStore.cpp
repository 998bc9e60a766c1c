#include "model/ConfigStore.h"

#include "model/BrowserCatalog.h"
#include "model/ConfigBackup.h"
#include "model/ConfigChanges.h"
#include "model/ConfigFileWatcher.h"
#include "model/FileReach.h"
#include "platform/CompleteFileWrite.h"
#include "platform/FolderCreation.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct FileContents {
    std::optional<QByteArray> bytes;
    QString error;
};

FileContents readFile(const QString &path) {
    // A pipe or a device would block the open, or never end.
    if (!QFileInfo(path).isFile())
        return {std::nullopt, QStringLiteral("Not a regular file")};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, file.errorString()};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {std::nullopt, file.errorString()};
    return {bytes, QString()};
}

// The contents of the file at `reach`'s path, or why there are none.
FileContents readReachedFile(const QString &path, const FileReach &reach) {
    if (reach.kind != FileReach::Kind::present)
        return {std::nullopt, reach.error};
    return readFile(path);
}

// `aboutTheFile` says what became of it, when anything is to be said.
QString startupNoticeText(const QString &error, const QString &aboutTheFile = QString()) {
    return QStringLiteral("Vorlotap couldn't read config.json (") + error + QStringLiteral("). ") +
           aboutTheFile + QStringLiteral("Started with freshly detected browsers.");
}

QString savedAs(const std::optional<QString> &backupPath) {
    if (!backupPath)
        return QString();
    return QStringLiteral("Your file was saved as ") + QFileInfo(*backupPath).fileName() +
           QStringLiteral(". ");
}

} // namespace

ConfigStore::Catalog ConfigStore::Catalog::from(const BrowserCatalog &catalog) {
    return {[&catalog] { return catalog.detectTargets(); },
            [&catalog](const QList<BrowserTarget> &existing) {
                return catalog.newCandidates(existing);
            },
            [&catalog](const QString &bundleID) { return catalog.appIcon(bundleID); }};
}

ConfigStore::ConfigStore(const QString &folder, Catalog catalog, QObject *parent)
    : QObject(parent), folder_(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())),
      configPath_(folder_ + QStringLiteral("/config.json")), catalog_(std::move(catalog)),
      icons_(folder_ + QStringLiteral("/Icons"), catalog_.applicationIcon) {
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(saveDelayMs);
    connect(&saveTimer_, &QTimer::timeout, this, [this] { saveNow(); });
    unreadFileCheck_.setInterval(unreadFileCheckMs);
    connect(&unreadFileCheck_, &QTimer::timeout, this, &ConfigStore::checkUnreadFile);

    QDir().mkpath(folder_);
    QDir().mkpath(icons_.folder());
    load();
    startWatching();
}

ConfigStore::~ConfigStore() {
    flushPendingSave();
}

QString ConfigStore::defaultFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Vorlotap");
}

bool ConfigStore::isWatching() const {
    return watcher_ && watcher_->isWatchingFolder();
}

void ConfigStore::load() {
    const FileReach reach = FileReach::of(configPath_);
    if (reach.kind == FileReach::Kind::missing) {
        config_ = freshConfig();
        savedConfig_ = config_;
        saveNow();
        return;
    }
    const std::optional<FileStamp> stamp = FileStamp::of(configPath_);
    const FileContents contents = readReachedFile(configPath_, reach);
    if (!contents.bytes) {
        startWithoutUnreadFile(contents.error, stamp);
        return;
    }
    const AppConfig::Decoded decoded = AppConfig::decode(*contents.bytes);
    if (decoded) {
        config_ = *decoded.config;
        savedConfig_ = config_;
        lastKnownStamp_ = stamp;
        lastKnownBytes_ = contents.bytes;
        resaveIfOldFormat(decoded);
        return;
    }
    const QString error = decoded.error.errorDescription();

    const std::optional<QString> backup = backupBrokenConfig(configPath_);
    startupNotice_ = startupNoticeText(error, savedAs(backup));
    config_ = freshConfig();
    savedConfig_ = config_;
    runningOnStandIn_ = true;
    if (backup) {
        lastKnownStamp_ = stamp; // the backup holds it
        saveNow();
        return;
    }
    // Without a copy the unreadable file is the only one the user has: it stays on disk, and
    // saves are refused until it is backed up, fixed or removed.
    loadIssue_ = error;
    lastKnownStamp_ = stamp;
}

void ConfigStore::startWithoutUnreadFile(const QString &error,
                                         const std::optional<FileStamp> &stamp) {
    // Not a missing file: the user's may be there, in a folder or on a volume that cannot be
    // read yet. Writing the fresh configuration now would replace it once it can be.
    qCWarning(lcConfig,
              "Couldn't read config.json at start: %s. Running on freshly detected browsers "
              "until it can be read; only a change made in Vorlotap is saved over it, and the "
              "file is backed up first",
              qUtf8Printable(error));
    startupNotice_ = startupNoticeText(
        error, QStringLiteral("Your file stays as it is and is read as soon as it can be. "));
    config_ = freshConfig();
    savedConfig_ = config_;
    loadIssue_ = error;
    lastKnownStamp_ = stamp;
    awaitingUnreadFile_ = true;
    runningOnStandIn_ = true;
    unreadFileCheck_.start();
}

void ConfigStore::stopAwaitingUnreadFile() {
    awaitingUnreadFile_ = false;
    unreadFileCheck_.stop();
}

void ConfigStore::endStandIn() {
    if (!runningOnStandIn_)
        return;
    runningOnStandIn_ = false;
    Q_EMIT standInEnded();
}

void ConfigStore::checkUnreadFile() {
    const FileReach reach = FileReach::of(configPath_);
    if (reach.kind != FileReach::Kind::missing) {
        // A folder that could not be watched may be readable now.
        if (reach.kind == FileReach::Kind::present && watcher_)
            watcher_->rearm();
        reloadIfChanged();
        return;
    }
    // Nothing of the user's is there after all: this is a first start.
    stopAwaitingUnreadFile();
    setLoadIssue(std::nullopt);
    saveNow();
    endStandIn();
}

void ConfigStore::resaveIfOldFormat(const AppConfig::Decoded &decoded) {
    // Only a file in an older format is rewritten at start-up. Anything else stays as the user
    // wrote it, unknown keys included, until an edit in the application saves.
    if (decoded.olderFormat)
        saveNow();
}

AppConfig ConfigStore::freshConfig() const {
    AppConfig fresh = AppConfig::defaultConfig();
    if (catalog_.detectTargets)
        fresh.targets = catalog_.detectTargets();
    for (const BrowserTarget &target : std::as_const(fresh.targets)) {
        if (target.browserBundleID == QStringLiteral("com.apple.Safari") &&
            !target.opensPrivately) {
            fresh.fallbackTargetID = target.id;
            break;
        }
    }
    return fresh;
}

bool ConfigStore::saveNow() {
    if (const std::optional<QString> failure = write()) {
        qCWarning(lcConfig, "Saving config failed: %s", qUtf8Printable(*failure));
        setSaveIssue(failure);
        return false;
    }
    setSaveIssue(std::nullopt);
    return true;
}

std::optional<QString> ConfigStore::write() {
    const std::optional<QByteArray> bytes = config_.encodedData();
    if (!bytes)
        return QStringLiteral("the configuration holds a value that JSON cannot store");
    if (std::optional<QString> refusal = keepFileOnDisk(*bytes))
        return refusal;
    if (std::optional<QString> failure = makeFolder(folder_))
        return failure;
    if (std::optional<QString> failure = writeFileCompletely(configPath_, *bytes))
        return failure;
    lastKnownStamp_ = FileStamp::of(configPath_);
    lastKnownBytes_ = bytes;
    savedConfig_ = config_;
    stopAwaitingUnreadFile();
    if (loadIssue_)
        setLoadIssue(std::nullopt);
    setDiscardedEdits(std::nullopt);
    if (watcher_)
        watcher_->rearm();
    return std::nullopt;
}

std::optional<QString> ConfigStore::keepFileOnDisk(const QByteArray &replacement) {
    const FileReach reach = FileReach::of(configPath_);
    switch (reach.kind) {
    case FileReach::Kind::missing:
    case FileReach::Kind::danglingLink:
        return std::nullopt;
    case FileReach::Kind::unreachable:
        return QStringLiteral("config.json could not be looked at (") + reach.error +
               QStringLiteral(") and so is not replaced");
    case FileReach::Kind::present:
        break;
    }
    const std::optional<FileStamp> stamp = FileStamp::of(configPath_);
    const bool changedUnread = stamp != lastKnownStamp_;
    if (!loadIssue_ && !changedUnread)
        return std::nullopt;
    // An edit made on disk while a save was pending has never been read, nor has a file that
    // could not be read at start: it is read now. A good one gives way to the save but is kept as
    // a backup rather than lost. A file whose permissions alone changed holds nothing new.
    const FileContents contents = readFile(configPath_);
    if (contents.bytes && (contents.bytes == replacement || contents.bytes == lastKnownBytes_))
        return std::nullopt;
    AppConfig::Decoded decoded;
    if (contents.bytes)
        decoded = AppConfig::decode(*contents.bytes);
    if (!decoded) {
        // A broken edit not seen before may be one that an editor is still writing: replacing
        // the file now would take the rest of its writes away with the old inode.
        if (contents.bytes && changedUnread)
            return refuseSaveOverBrokenEdit(decoded.error.errorDescription(), stamp);
        if (backupBrokenConfig(configPath_))
            return std::nullopt;
        return QStringLiteral("the unreadable config.json could not be backed up");
    }
    const std::optional<QString> backup = backupOverwrittenConfig(configPath_);
    if (!backup)
        return QStringLiteral("config.json was edited on disk and could not be backed up");
    const QByteArray name = QFileInfo(*backup).fileName().toUtf8();
    if (awaitingUnreadFile_) {
        qCWarning(lcConfig,
                  "config.json, which could not be read at start, was kept as %s before a change "
                  "made in Vorlotap was saved over it",
                  name.constData());
        return std::nullopt;
    }
    qCWarning(lcConfig,
              "config.json was edited on disk while a change made in Vorlotap waited to be "
              "saved; the change was saved and the edit kept as %s",
              name.constData());
    setOverwrittenEditBackup(backup);
    return std::nullopt;
}

QString ConfigStore::refuseSaveOverBrokenEdit(const QString &error,
                                              const std::optional<FileStamp> &stamp) {
    // As a reload that read it would leave things.
    lastKnownStamp_ = stamp;
    lastKnownBytes_ = std::nullopt;
    stopAwaitingUnreadFile();
    setLoadIssue(error);
    qCWarning(lcConfig, "Config reload failed: %s", qUtf8Printable(error));
    Q_EMIT configDidChange();
    return QStringLiteral("config.json was edited on disk while a change made in Vorlotap waited "
                          "to be saved, and the edit is not valid (") +
           error +
           QStringLiteral("); it stays as it is until it is fixed or the next change made in "
                          "Vorlotap is saved over it, after a backup");
}

void ConfigStore::scheduleSave() {
    saveTimer_.start();
}

void ConfigStore::flushPendingSave() {
    if (!hasPendingSave() && !saveIssue_)
        return;
    saveTimer_.stop();
    saveNow();
}

void ConfigStore::startWatching() {
    watcher_ = new ConfigFileWatcher(configPath_, this);
    connect(watcher_, &ConfigFileWatcher::changed, this, &ConfigStore::handleFileEvent);
}

void ConfigStore::handleFileEvent() {
    // Editors write in several steps; by the time this runs the file has usually settled.
    QTimer::singleShot(reloadDelayMs, this, &ConfigStore::reloadIfChanged);
}

void ConfigStore::reloadIfChanged() {
    if (hasPendingSave())
        return;
    if (FileStamp::of(configPath_) == lastKnownStamp_)
        return;
    reload();
}

void ConfigStore::reload() {
    const FileReach reach = FileReach::of(configPath_);
    // A file deleted by hand is written again from the live configuration. A link to nothing is
    // not: it may lead to the user's file on a volume that is not mounted, or into a repository
    // in the middle of a checkout. It is read again once it leads to a file.
    if (reach.kind == FileReach::Kind::missing) {
        saveNow();
        return;
    }
    const std::optional<FileStamp> stamp = FileStamp::of(configPath_);
    const FileContents contents = readReachedFile(configPath_, reach);
    if (contents.bytes && contents.bytes == lastKnownBytes_) {
        takeUnchangedFile(stamp);
        return;
    }
    AppConfig::Decoded decoded;
    if (contents.bytes)
        decoded = AppConfig::decode(*contents.bytes);
    lastKnownStamp_ = stamp;
    if (contents.bytes) {
        stopAwaitingUnreadFile();
        lastKnownBytes_ = decoded ? contents.bytes : std::nullopt;
    }

    if (!decoded) {
        const QString error = contents.bytes ? decoded.error.errorDescription() : contents.error;
        setLoadIssue(error);
        qCWarning(lcConfig, "Config reload failed: %s", qUtf8Printable(error));
        Q_EMIT configDidChange();
        return;
    }
    // Nothing is saved: the file already holds this configuration, and ids it lacks read the same
    // way every time.
    const bool hadIssue = loadIssue_.has_value();
    setLoadIssue(std::nullopt);
    // The file on disk is the user's latest word: edits that could not be saved give way to it,
    // and an older edit kept aside is no news any more.
    reportDiscardedEdits(*decoded.config, hadIssue);
    setSaveIssue(std::nullopt);
    setOverwrittenEditBackup(std::nullopt);
    icons_.clear();
    savedConfig_ = *decoded.config;
    if (hadIssue || *decoded.config != config_) {
        setConfig(*decoded.config);
        Q_EMIT configDidChange();
    }
    endStandIn();
}

void ConfigStore::reportDiscardedEdits(const AppConfig &read, bool fileHadAnIssue) {
    const bool unsaved = saveIssue_ || hasPendingSave();
    const QStringList edited = unsaved ? changedSettings(savedConfig_, config_) : QStringList();
    // Only what the file does not hold as well is lost.
    const QStringList differing = changedSettings(read, config_);
    QStringList names;
    for (const QString &name : edited) {
        if (differing.contains(name))
            names.append(name);
    }
    if (names.isEmpty()) {
        setDiscardedEdits(std::nullopt);
        return;
    }
    const QString why = fileHadAnIssue ? QStringLiteral("config.json can be read again")
                                       : QStringLiteral("config.json was edited on disk");
    const QString edits = names.join(QStringLiteral(", "));
    qCWarning(lcConfig,
              "Changes made in Vorlotap were not saved: %s, and its "
              "settings are in force. Not saved: %s",
              qUtf8Printable(why), qUtf8Printable(edits));
    setDiscardedEdits(why + QStringLiteral(", and its settings are in force. Not saved: ") + edits);
}

void ConfigStore::takeUnchangedFile(const std::optional<FileStamp> &stamp) {
    // Only the file's permissions or times changed (a read-only file made writable again, an
    // unreadable one readable): edits that could not be saved are still the newest word.
    lastKnownStamp_ = stamp;
    stopAwaitingUnreadFile();
    const bool hadIssue = loadIssue_.has_value();
    setLoadIssue(std::nullopt);
    icons_.clear();
    if (hadIssue)
        Q_EMIT configDidChange();
    if (saveIssue_)
        saveNow();
}

void ConfigStore::update(const std::function<void(AppConfig &)> &change) {
    // A change applies to what the file holds now, not to what it held before an edit on disk
    // that the watcher has not got to yet (or could not see).
    reloadIfChanged();
    AppConfig changed = config_;
    change(changed);
    if (changed == config_)
        return;
    setConfig(changed);
    scheduleSave();
    Q_EMIT configDidChange();
}

int ConfigStore::addNewlyInstalledBrowsers() {
    const QList<BrowserTarget> candidates =
        catalog_.newCandidates ? catalog_.newCandidates(config_.targets) : QList<BrowserTarget>();
    if (candidates.isEmpty())
        return 0;
    update([&](AppConfig &config) {
        config.targets.append(candidates);
        if (config.fallbackTargetID)
            return;
        for (const BrowserTarget &target : std::as_const(config.targets)) {
            if (target.browserBundleID == QStringLiteral("com.apple.Safari") &&
                !target.opensPrivately) {
                config.fallbackTargetID = target.id;
                return;
            }
        }
    });
    return static_cast<int>(candidates.size());
}

void ConfigStore::removeTarget(const QString &id) {
    const std::optional<BrowserTarget> removed = config_.target(id);
    update([&](AppConfig &config) { config.removeTarget(id); });
    if (removed && removed->customIconPath)
        deleteIconIfUnused(*removed->customIconPath);
}

void ConfigStore::deleteIconIfUnused(const QString &iconName) {
    // Only a file that an import wrote may go: a bare file name inside "Icons". Absolute paths
    // and paths into other folders are the user's own files.
    if (iconName.isEmpty() || iconName == QStringLiteral(".") || iconName == QStringLiteral("..") ||
        iconName.contains(QLatin1Char('/')))
        return;
    const QString path = QDir::cleanPath(icons_.folder() + QLatin1Char('/') + iconName);
    // A symbolic link is the user's own doing, even inside "Icons"; imports write regular files.
    const QFileInfo file(path);
    if (file.isSymLink() || !file.isFile())
        return;
    // A picture the user put into "Icons" and named by hand stays, whatever becomes of it here.
    if (!icons_.isImportedIcon(iconName))
        return;
    for (const BrowserTarget &target : std::as_const(config_.targets)) {
        const std::optional<QString> used = icons_.customIconPath(target.customIconPath);
        if (target.customIconPath == iconName || (used && QDir::cleanPath(*used) == path))
            return;
    }
    QFile::remove(path);
}

ImportedIcon ConfigStore::importIcon(const QString &filePath, const QString &baseName) const {
    return icons_.importIcon(filePath, baseName);
}

std::optional<QString> ConfigStore::customIconPath(const std::optional<QString> &stored) const {
    return icons_.customIconPath(stored);
}

QImage ConfigStore::icon(const BrowserTarget &target) {
    return icons_.icon(target);
}

void ConfigStore::setConfig(const AppConfig &config) {
    config_ = config;
    Q_EMIT configPublished();
}

void ConfigStore::setSaveIssue(const std::optional<QString> &issue) {
    if (issue == saveIssue_)
        return;
    saveIssue_ = issue;
    Q_EMIT saveIssuePublished();
}

void ConfigStore::setOverwrittenEditBackup(const std::optional<QString> &path) {
    if (path == overwrittenEditBackup_)
        return;
    overwrittenEditBackup_ = path;
    Q_EMIT overwrittenEditBackupPublished();
}

void ConfigStore::setDiscardedEdits(const std::optional<QString> &edits) {
    if (edits == discardedEdits_)
        return;
    discardedEdits_ = edits;
    Q_EMIT discardedEditsPublished();
}

void ConfigStore::setLoadIssue(const std::optional<QString> &issue) {
    loadIssue_ = issue;
    Q_EMIT loadIssuePublished();
}
