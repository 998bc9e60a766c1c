#pragma once

#include <QList>
#include <QString>
#include <optional>

// The ways a browser Vorlotap knows is installed on Linux: its distribution's desktop entry, its
// Flatpak, its Snap. One table, so that an identifier names the same browser wherever it is read:
// when the browser is looked up to launch it, and when its private window is looked up.
namespace BrowserInstalls {

// One install: its desktop-entry id, and the folder that the install reads as the user's config
// folder, relative to HOME (empty: the user's own config folder).
struct Install {
    QString desktopID;
    QString configHome;
};

// The installs of a browser known by bundle identifier (any letter case, nothing trimmed), in the
// order one is chosen when several are there; empty for any other identifier.
QList<Install> of(const QString &bundleID);

// The browser that `desktopID` (any letter case, nothing trimmed) is an install of, by its
// lower-cased bundle identifier, with that install; none when it is no install of a known browser.
struct Found {
    QString bundleID;
    Install install;
};
std::optional<Found> find(const QString &desktopID);

} // namespace BrowserInstalls
