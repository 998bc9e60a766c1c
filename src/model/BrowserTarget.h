#pragma once

#include "model/TargetKind.h"

#include <QString>
#include <QStringList>
#include <optional>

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

    bool operator==(const BrowserTarget &) const = default;
};
