#pragma once

#include "model/TargetKind.h"

#include <QList>
#include <QString>
#include <optional>

class BrowserCatalog;

// One of the browsers Vorlotap knows by bundle identifier. The order of the cases is the catalog
// order: detection and every list of known browsers follow it.
class KnownBrowser {
public:
    enum Case { safari, chrome, brave, edge, firefox, arc, opera, vivaldi, chromium, dia, orion };

    constexpr KnownBrowser(Case browser) : m_case(browser) {}

    // Every case in catalog order.
    static QList<KnownBrowser> allCases();
    // The first case whose bundle identifier equals `bundleID` ignoring case; nothing is trimmed.
    static std::optional<KnownBrowser> fromBundleID(const QString &bundleID);
    // The known browsers the catalog finds installed, in catalog order.
    static QList<KnownBrowser> installed(const BrowserCatalog &catalog);

    Case value() const { return m_case; }
    QString bundleID() const;
    QString displayName() const;
    QString shortName() const;
    // Where the browser keeps its profiles, relative to the config folder its install reads (the
    // user's, or a Flatpak's or Snap's own), e.g. "google-chrome"; none for browsers without
    // Chromium profiles.
    std::optional<QString> chromiumDataFolder() const;
    // The kind of the browser's profile targets; none for browsers without Chromium profiles.
    std::optional<TargetKind> profileKind() const;

    bool operator==(const KnownBrowser &) const = default;

private:
    Case m_case;
};
