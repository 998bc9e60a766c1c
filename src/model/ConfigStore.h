#pragma once

#include "model/AppConfig.h"
#include "model/FileStamp.h"
#include "model/TargetIcons.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class BrowserCatalog;
class ConfigFileWatcher;

// Owns the live configuration and its file, "config.json": loads it (or starts from freshly
// detected browsers), saves it atomically and debounced, follows hand edits on disk while keeping
// the last good configuration in force, and backs up a broken file before overwriting it.
// Every edit goes through update(). One instance lives for the whole process.
class ConfigStore : public QObject {
    Q_OBJECT
public:
    // What the store needs of the browser catalog.
    struct Catalog {
        std::function<QList<BrowserTarget>()> detectTargets;
        // The detected targets that `existing` lacks.
        std::function<QList<BrowserTarget>(const QList<BrowserTarget> &existing)> newCandidates;
        TargetIcons::ApplicationIcon applicationIcon;

        // The installed browsers as `catalog` finds them; it must outlive the store.
        static Catalog from(const BrowserCatalog &catalog);
    };

    static constexpr int saveDelayMs = 250;
    static constexpr int reloadDelayMs = 200;
    // How often a config.json that could not be read at start is looked at again, for where it
    // lies may not be watchable yet (an unreadable folder, a volume not mounted yet).
    static constexpr int unreadFileCheckMs = 1000;

    // `folder` holds "config.json" and "Icons"; the application passes defaultFolder().
    ConfigStore(const QString &folder, Catalog catalog, QObject *parent = nullptr);
    ~ConfigStore() override;

    // $XDG_CONFIG_HOME/Vorlotap, by default ~/.config/Vorlotap.
    static QString defaultFolder();

    const AppConfig &config() const { return config_; }
    // The error of the file on disk while it is a broken hand edit.
    const std::optional<QString> &loadIssue() const { return loadIssue_; }
    // Shown once at start-up when an existing "config.json" could not be read.
    const std::optional<QString> &startupNotice() const { return startupNotice_; }
    // Whether the live configuration was detected afresh because the "config.json" there at
    // start could not be read. Until it is read, nothing but an edit made in the application is
    // written over it, and only after a backup. Changes along with loadIssue().
    bool awaitsUnreadFile() const { return awaitingUnreadFile_; }
    // Whether the live configuration only stands in for a "config.json" that was there at start
    // but could not be read or decoded. Nothing outside config.json may follow it (the login item
    // stays as it is) until a file of the user's is read: standInEnded() tells when.
    bool runsOnStandIn() const { return runningOnStandIn_; }
    // Why the last save failed, while the live configuration has edits that are not on disk.
    const std::optional<QString> &saveIssue() const { return saveIssue_; }
    // Where a hand edit went that a change made in the application overwrote, until the next
    // hand edit is read.
    const std::optional<QString> &overwrittenEditBackup() const { return overwrittenEditBackup_; }
    // Which changes made in the application were not saved and gave way to the file on disk when
    // it was read (it came back, or was edited, while they could not be saved), until the next
    // save or read.
    const std::optional<QString> &discardedEdits() const { return discardedEdits_; }
    const QString &configPath() const { return configPath_; }
    const QString &iconsFolder() const { return icons_.folder(); }
    bool hasPendingSave() const { return saveTimer_.isActive(); }
    bool isWatching() const;

    // Writes the live configuration now. False when nothing was written.
    bool saveNow();
    // Writes 250 ms after the last of a burst of calls.
    void scheduleSave();
    // Writes a pending save, or retries a failed one, at once; does nothing when none is pending.
    void flushPendingSave();

    // Reloads when the file on disk is not the one last loaded or saved, unless a save is pending.
    void reloadIfChanged();
    void reload();

    // Applies `change` to a copy of the configuration; only when the copy differs does it become
    // the live configuration, get saved and announced.
    void update(const std::function<void(AppConfig &)> &change);
    // Appends the installed browsers that no target stands for yet; the number added.
    int addNewlyInstalledBrowsers();
    void removeTarget(const QString &id);
    // Removes an icon that importIcon wrote into "Icons" once no target names it. Anything else,
    // a picture the user put there among them, is left alone.
    void deleteIconIfUnused(const QString &iconName);

    ImportedIcon importIcon(const QString &filePath, const QString &baseName) const;
    std::optional<QString> customIconPath(const std::optional<QString> &stored) const;
    QImage icon(const BrowserTarget &target);

Q_SIGNALS:
    // "VorlotapConfigDidChange": an edit, a reload that brought something new or cleared an
    // error, or a failed reload.
    void configDidChange();
    // Every assignment of config() or loadIssue(), even of an equal value.
    void configPublished();
    void loadIssuePublished();
    // The save issue came or went.
    void saveIssuePublished();
    void overwrittenEditBackupPublished();
    void discardedEditsPublished();
    // A file of the user's was read in place of the configuration that stood in for it.
    void standInEnded();

private:
    void load();
    // Runs on freshly detected browsers in place of a file that is there but cannot be read.
    void startWithoutUnreadFile(const QString &error, const std::optional<FileStamp> &stamp);
    void stopAwaitingUnreadFile();
    void endStandIn();
    void checkUnreadFile();
    // The file holds what was last read or written: no hand edit, whatever its stamp says.
    void takeUnchangedFile(const std::optional<FileStamp> &stamp);
    // The reason nothing was written; none once config.json holds the live configuration.
    std::optional<QString> write();
    void resaveIfOldFormat(const AppConfig::Decoded &decoded);
    AppConfig freshConfig() const;
    // Backs up whatever on disk the user may still want before `replacement` goes over it: a file
    // not read since it last changed, or one that could not be read or decoded. It is kept as
    // overwritten when it reads well, else as broken; a file that holds `replacement`, or what was
    // last read or written, needs no copy. A changed file that does not decode is not replaced at
    // all. The reason nothing may be written, if so.
    std::optional<QString> keepFileOnDisk(const QByteArray &replacement);
    // A hand edit that is not valid met a save: it may still be being written, so it stays, and
    // is reported as a broken file is. The reason the save is refused.
    QString refuseSaveOverBrokenEdit(const QString &error, const std::optional<FileStamp> &stamp);
    // Says which changes made in the application give way to `read`, the file's configuration.
    void reportDiscardedEdits(const AppConfig &read, bool fileHadAnIssue);
    void startWatching();
    void handleFileEvent();
    void setConfig(const AppConfig &config);
    void setLoadIssue(const std::optional<QString> &issue);
    void setSaveIssue(const std::optional<QString> &issue);
    void setOverwrittenEditBackup(const std::optional<QString> &path);
    void setDiscardedEdits(const std::optional<QString> &edits);

    QString folder_;
    QString configPath_;
    Catalog catalog_;
    AppConfig config_ = AppConfig::defaultConfig();
    std::optional<QString> loadIssue_;
    std::optional<QString> startupNotice_;
    std::optional<QString> saveIssue_;
    std::optional<QString> overwrittenEditBackup_;
    std::optional<QString> discardedEdits_;
    std::optional<FileStamp> lastKnownStamp_;
    // What config.json held when it was last read well or written; none while that is unknown.
    std::optional<QByteArray> lastKnownBytes_;
    // The configuration that config.json holds as far as the store knows (read, written, or
    // standing in for it): what the changes made in the application since are measured against.
    AppConfig savedConfig_ = AppConfig::defaultConfig();
    bool awaitingUnreadFile_ = false;
    bool runningOnStandIn_ = false;
    QTimer unreadFileCheck_;
    QTimer saveTimer_;
    ConfigFileWatcher *watcher_ = nullptr;
    TargetIcons icons_;
};
