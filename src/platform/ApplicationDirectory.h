#pragma once

#include <QList>
#include <QString>
#include <optional>

// An installed application as the rest of Vorlotap sees it. On Linux an application is a
// desktop entry; its "bundle identifier" is the entry's id without ".desktop".
struct ApplicationInfo {
    QString bundleID;    // the desktop-entry id that was found, e.g. "google-chrome"
    QString path;        // the desktop entry file: stands for the application's location
    QString displayName; // Name=
    QString iconName;    // Icon=: an icon-theme name or an absolute file path
    QString exec;        // Exec=, unexpanded
    // What the application reads as the user's config folder when a sandbox moves it (a Flatpak's
    // or a Snap's own folder); empty when it uses the user's own config folder.
    QString configHome;

    bool operator==(const ApplicationInfo &) const = default;
};

// Looks up applications and the user's folders. The real one reads desktop entries through GIO;
// tests use a double.
class ApplicationDirectory {
public:
    virtual ~ApplicationDirectory() = default;

    // The installed application for a bundle identifier, or none. A known browser is one install
    // chosen by a fixed order: its distribution package, then its Flatpak, then its Snap; any
    // other identifier is the entry of that id ignoring case. Hidden entries, and entries whose
    // TryExec or Exec program is missing, are none; NoDisplay entries only stay out of menus.
    virtual std::optional<ApplicationInfo> application(const QString &bundleID) const = 0;
    // Every installed application that a user may choose, as application() finds them, in no
    // particular order. Entries kept out of menus (NoDisplay) are left out here as well.
    virtual QList<ApplicationInfo> installedApplications() const = 0;
    // The application whose desktop entry is this file, or none.
    virtual std::optional<ApplicationInfo> applicationAt(const QString &path) const = 0;
    // $XDG_CONFIG_HOME, else ~/.config.
    virtual QString configHome() const = 0;
    // The user's home folder.
    virtual QString homeDirectory() const = 0;
};
