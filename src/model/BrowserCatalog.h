#pragma once

#include "model/BrowserTarget.h"
#include "model/ChromiumProfile.h"
#include "platform/ApplicationDirectory.h"

#include <QImage>
#include <QList>
#include <QString>
#include <optional>

// Lookups of applications by bundle identifier, and the detection of the installed browsers
// and their Chromium profiles as a fresh list of targets. Holds no state of its own: every call
// asks the application directory and the file system afresh.
class BrowserCatalog {
public:
    explicit BrowserCatalog(const ApplicationDirectory &applications);

    // The application's location (its desktop entry), or none; an empty identifier gives none.
    std::optional<QString> applicationURL(const QString &bundleID) const;
    bool isInstalled(const QString &bundleID) const;
    // The application's icon, else the "globe" symbol, else an empty 64x64 image; never null.
    QImage appIcon(const QString &bundleID) const;

    // The folder where a known Chromium-family browser keeps its profiles: inside the config
    // folder of the install that applicationURL() finds (a Flatpak's or Snap's own, else the
    // user's), or the user's when none is installed; none for other browsers.
    std::optional<QString> chromiumUserDataDirectory(const QString &bundleID) const;
    // The profiles listed in the browser's "Local State" file; empty when the browser keeps no
    // Chromium profiles or the file is missing or unreadable.
    QList<ChromiumProfile> profiles(const QString &bundleID) const;
    // False only when the browser's data folder exists and holds no entry of that name.
    bool profileDirectoryExists(const QString &profileDirectory, const QString &bundleID) const;

    // One target per installed known browser or per Chromium profile, in catalog order, each
    // followed by its private twin when the browser has a private launch style.
    QList<BrowserTarget> detectTargets() const;
    // The detected targets that `existing` lacks, in detection order.
    QList<BrowserTarget> newCandidates(const QList<BrowserTarget> &existing) const;

    static constexpr int iconSide = 128;

private:
    const ApplicationDirectory &m_applications;
};
