#pragma once

#include "WaitUntil.h"

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <ostream>

// One run of a stand-in browser: the desktop entry that ran and the arguments it was given.
struct StandInLaunch {
    QString desktopID;
    QStringList arguments;

    bool operator==(const StandInLaunch &) const = default;
};

// Readable failure messages: "firefox [--private-window https://a.test/]".
inline void PrintTo(const StandInLaunch &launch, std::ostream *out) {
    *out << launch.desktopID.toStdString() << " [" << launch.arguments.join(u' ').toStdString()
         << ']';
}

// How a stand-in's desktop entry looks. Unset fields take the usual values of that browser.
struct StandInEntry {
    std::optional<QString> name; // Name=; by default the browser's usual name
    // What follows the script on the Exec line. By default "%U", or the Flatpak export form
    // ("run ... --file-forwarding ID @@u %U @@") for reverse-DNS ids such as org.mozilla.firefox.
    std::optional<QString> execArguments;
    std::optional<QString> icon; // Icon=; by default the desktop id
    bool hidden = false;
    bool noDisplay = false;
    bool tryExecMissing = false; // TryExec= names a program that does not exist
    bool systemWide = false;     // in XDG_DATA_DIRS instead of XDG_DATA_HOME
    // Exported by snapd: in the Snap data folder of XDG_DATA_DIRS (/var/lib/snapd/desktop on
    // Ubuntu), run through "env BAMF_DESKTOP_FILE_HINT=...", with X-SnapInstanceName.
    bool snap = false;
};

// A profile for a Chromium "Local State" file.
struct StandInProfile {
    QString directory;
    QString name;
};

// A private desktop for tests: a temporary HOME with XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_DATA_DIRS, XDG_CACHE_HOME and XDG_RUNTIME_DIR inside it, and stand-in browsers: desktop
// entries whose Exec is a small /bin/sh script that appends its arguments to a log and exits.
//
// The constructor points this process's environment at the folders and the destructor restores
// it; environment() hands the same variables to a child process (the real vorlotap in e2e tests).
// The folders keep the same paths for the whole test process, because GLib reads the XDG
// variables once per process; so only one StandInBrowsers may exist at a time, and each one
// starts from empty folders. GIO's own lookups (default handlers, g_app_info_get_all) cache
// desktop entries and mimeapps.list and notice changes a moment later through file monitors:
// write them before the first such query, or wait for the answer to change.
class StandInBrowsers {
public:
    StandInBrowsers();
    ~StandInBrowsers();
    StandInBrowsers(const StandInBrowsers &) = delete;
    StandInBrowsers &operator=(const StandInBrowsers &) = delete;

    // Writes the desktop entry "<desktopID>.desktop" and its script; returns the entry's path.
    QString install(const QString &desktopID, const StandInEntry &entry = {});
    // Removes the entry (the script stays, so a launcher already holding it still runs).
    void uninstall(const QString &desktopID);
    // Makes the stand-in exit with this status, optionally after sleeping (it records first).
    void setExitCode(const QString &desktopID, int exitCode, int secondsBeforeExit = 0);

    // Every launch recorded so far, oldest first.
    QList<StandInLaunch> launches() const;
    // The DESKTOP_STARTUP_ID each of those launches was given, empty when it had none.
    QStringList startupIds() const;
    // Waits, processing events, until at least `count` launches were recorded or the timeout
    // passes; returns what was recorded either way.
    QList<StandInLaunch> waitForLaunches(
        int count,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(patientTimeoutMs)) const;
    void clearLaunches();

    // Writes "Local State" listing the profiles (in this order, also as "profiles_order") into
    // the data folder and creates each profile's folder. `dataFolder` is relative to HOME, e.g.
    // ".config/google-chrome" or ".var/app/com.google.Chrome/config/google-chrome".
    // Returns the data folder's absolute path.
    QString writeChromiumProfiles(const QString &dataFolder, const QList<StandInProfile> &profiles);
    // Writes arbitrary bytes as the data folder's "Local State"; returns the data folder's path.
    QString writeLocalState(const QString &dataFolder, const QByteArray &contents);

    QString home() const;
    QString configHome() const;
    QString dataHome() const;
    QString applicationsFolder() const;       // XDG_DATA_HOME/applications
    QString systemApplicationsFolder() const; // the first XDG_DATA_DIRS folder's applications
    QString snapApplicationsFolder() const;   // the "snapd/desktop" XDG_DATA_DIRS folder's
    QString runtimeDirectory() const;
    QString scriptPath(const QString &desktopID) const;
    QString logPath() const;

    // This process's environment as it is while the fixture lives: hand it to child processes.
    QProcessEnvironment environment() const;

private:
    QList<QStringList> records() const;
    void writeScript(const QString &desktopID, int exitCode, int secondsBeforeExit) const;

    QString m_root;
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_savedEnvironment;
};
