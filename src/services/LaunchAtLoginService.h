#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

typedef struct _GKeyFile GKeyFile;

// Starting Vorlotap at login through an XDG autostart entry, "autostart/vorlotap.desktop" in the
// user's config folder. The entry is the registration: nothing is cached.
class LaunchAtLoginService {
public:
    enum class State { enabled, disabled, requiresApproval };

    // `userConfigHome` is $XDG_CONFIG_HOME; `systemConfigDirs` are $XDG_CONFIG_DIRS, whose
    // autostart entries a user entry overrides; `executable` is what the entry starts.
    LaunchAtLoginService(QString userConfigHome, QStringList systemConfigDirs, QString executable);
    // The folders of this session's environment and this process's executable.
    static LaunchAtLoginService forCurrentUser();

    // Read from the entries at every call. An entry marked Hidden (or switched off the GNOME way)
    // reads as disabled. `requiresApproval` never occurs: autostart needs no approval.
    State state() const;
    // Writes the entry atomically, or takes it away; false (and logged) when that failed. An
    // entry the user wrote is never touched: the change fails. Lines the user added to our entry
    // (comments, keys of their own) stay, in an entry switched off rather than taken away.
    bool setEnabled(bool enabled) const;
    // Points our entry at this executable when it starts another program (Vorlotap was moved,
    // rebuilt elsewhere or installed), switched on or off as it was. An entry the user wrote by
    // hand, a system entry and an entry that already starts this program are left alone. False
    // (and logged) when a rewrite failed.
    bool followExecutable() const;

    QString entryPath() const;
    // The user's entry is one Vorlotap did not write (it lacks our mark and is not what older
    // versions wrote), or a link to an entry kept elsewhere: the login item is then the user's,
    // and Vorlotap neither rewrites nor removes it.
    bool isUsersOwnEntry() const;
    // Our entry, switched off by the desktop's startup settings: Xfce's and KDE's write
    // Hidden=true into it, GNOME's X-GNOME-Autostart-enabled=false. That is the user's "off".
    // Vorlotap itself switches its entry off with both keys at once.
    bool isSwitchedOffByDesktop() const;

private:
    struct KeyFileFree {
        void operator()(GKeyFile *file) const;
    };
    using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

    struct OwnEntry {
        KeyFile file;
        QByteArray text;
    };
    // The user's entry, read, when Vorlotap wrote it.
    std::optional<OwnEntry> ownEntry() const;
    bool writeEntry(bool hidden) const;
    bool writeText(const QByteArray &text) const;
    bool hasSystemEntry() const;

    QString userConfigHome_;
    QStringList systemConfigDirs_;
    QString executable_;
};
