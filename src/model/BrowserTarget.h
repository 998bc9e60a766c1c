#pragma once

#include "model/TargetKind.h"

#include <QString>
#include <QStringList>
#include <optional>

class ApplicationDirectory;

// One browser target: a picker slice and a routing destination.
struct BrowserTarget {
    QString id;
    QString name;
    TargetKind kind = TargetKind::browser;
    std::optional<QString> profileDirectory;
    QString browserBundleID;
    std::optional<QString> customIconPath;
    bool isEnabled = true;
    std::optional<QString> shortLabel;
    bool opensPrivately = false;

    // The trimmed profile folder of a profile target; none for a plain browser or an empty folder.
    std::optional<QString> normalizedProfileDirectory() const;
    // The text under the slice: the trimmed short label, else the trimmed name.
    QString label() const;
    // Lower-cased bundle id, "|", normalised profile folder, and "|private" for a private target.
    QString identityKey() const;

    // The "/usr/bin/open" argument list: -n -a APP --args [--profile-directory=P] [FLAG] URL.
    static QStringList openArguments(const QString &applicationPath,
                                     const std::optional<QString> &profileDirectory,
                                     const std::optional<QString> &privateFlag, const QString &url);

    // The edit rules that keep the fields consistent when the user changes the browser, the
    // profile folder or the private mode. They never touch id, customIconPath or isEnabled.

    // Switches to another browser: drops a profile folder the new browser cannot use, renames a
    // target that still carries its old browser's default name, and ends a private mode the new
    // browser has no way to open.
    void applyBrowser(const QString &bundleID, const ApplicationDirectory &applications);
    // Sets the profile folder as given (none for no profile) and the kind that goes with it.
    void applyProfileDirectory(const std::optional<QString> &directory);
    // Turns private mode on or off, adding or removing the private word in the name and label.
    void applyPrivateMode(bool opensPrivately);

    // The name a target of this browser gets: the known browser's name, else the installed
    // application's; none for an empty or unknown identifier.
    static std::optional<QString> defaultName(const QString &bundleID,
                                              const ApplicationDirectory &applications);
    // The name the desktop shows for the application whose desktop entry is at this path,
    // without any ".app".
    static QString applicationDisplayName(const QString &applicationPath,
                                          const ApplicationDirectory &applications);
    // The kind a present profile folder gives a target of this exact bundle identifier.
    static TargetKind profileKind(const QString &bundleID);

    bool operator==(const BrowserTarget &) const = default;
};
