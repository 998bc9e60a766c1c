#include "model/BrowserCatalog.h"

#include "model/ChromiumProfile.h"
#include "model/DesktopEntryIcon.h"
#include "model/KnownBrowser.h"
#include "model/PrivateBrowsing.h"
#include "platform/Log.h"
#include "platform/SymbolImages.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace {

// Real "Local State" files are well under a megabyte; anything this large is not one.
constexpr qint64 localStateSizeLimit = 32 * 1024 * 1024;

QString newIdentifier() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QList<ChromiumProfile> readProfiles(const QString &dataDirectory) {
    QFile file(dataDirectory + QStringLiteral("/Local State"));
    // Only a regular file: opening a pipe would wait for a writer.
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > localStateSizeLimit) {
        qCInfo(lcConfig) << "Skipping an oversized Local State file:" << file.fileName();
        return {};
    }
    return ChromiumProfile::parseLocalState(file.read(localStateSizeLimit));
}

QList<BrowserTarget> baseTargets(KnownBrowser browser, const QList<ChromiumProfile> &profiles) {
    if (profiles.isEmpty())
        return {{newIdentifier(), browser.displayName(), TargetKind::browser, std::nullopt,
                 browser.bundleID(), std::nullopt, true, browser.shortName(), false}};

    const TargetKind kind = browser.profileKind().value_or(TargetKind::chromeProfile);
    const bool single = profiles.size() == 1;
    QList<BrowserTarget> targets;
    for (const ChromiumProfile &profile : profiles) {
        const QString name = single
                                 ? browser.displayName()
                                 : browser.shortName() + QStringLiteral(" \u2014 ") + profile.name;
        targets.append({newIdentifier(), name, kind, profile.directory, browser.bundleID(),
                        std::nullopt, true, single ? browser.shortName() : profile.name, false});
    }
    return targets;
}

BrowserTarget privateTwin(const BrowserTarget &base, PrivateLaunchStyle style) {
    BrowserTarget twin = base;
    twin.id = newIdentifier();
    twin.name = PrivateBrowsing::privateName(base.name, base.browserBundleID);
    twin.shortLabel =
        base.kind == TargetKind::browser
            ? PrivateBrowsing::word(style)
            : PrivateBrowsing::targetLabel(base.shortLabel, base.name, base.browserBundleID);
    twin.opensPrivately = true;
    return twin;
}

// A profile folder is one entry of the data folder, never a path that leads elsewhere.
bool isSingleFolderName(const QString &name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".") &&
           name != QLatin1String("..");
}

// A grey that reads on the picker's dark disc and on light lists alike.
QImage globeSymbol() {
    return SymbolImages::image(QStringLiteral("globe"), BrowserCatalog::iconSide,
                               QColor(142, 142, 147));
}

} // namespace

BrowserCatalog::BrowserCatalog(const ApplicationDirectory &applications)
    : m_applications(applications) {}

std::optional<QString> BrowserCatalog::applicationURL(const QString &bundleID) const {
    if (bundleID.isEmpty())
        return std::nullopt;
    const auto application = m_applications.application(bundleID);
    return application ? std::optional(application->path) : std::nullopt;
}

bool BrowserCatalog::isInstalled(const QString &bundleID) const {
    return applicationURL(bundleID).has_value();
}

QImage BrowserCatalog::appIcon(const QString &bundleID) const {
    if (const auto application =
            bundleID.isEmpty() ? std::nullopt : m_applications.application(bundleID)) {
        if (QImage image =
                desktopEntryIcon(application->iconName, iconSide, ThemeIconFiles::ofTheDesktop());
            !image.isNull())
            return image;
    }
    if (QImage globe = globeSymbol(); !globe.isNull())
        return globe;
    QImage empty(64, 64, QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    return empty;
}

std::optional<QString> BrowserCatalog::chromiumUserDataDirectory(const QString &bundleID) const {
    const auto browser = KnownBrowser::fromBundleID(bundleID);
    const auto dataFolder = browser ? browser->chromiumDataFolder() : std::nullopt;
    if (!dataFolder)
        return std::nullopt;
    // The install that launches is the one whose profiles count: a Flatpak or Snap keeps its own.
    const auto application = m_applications.application(bundleID);
    const QString configHome = application && !application->configHome.isEmpty()
                                   ? application->configHome
                                   : m_applications.configHome();
    if (configHome.isEmpty())
        return std::nullopt;
    return configHome + QLatin1Char('/') + *dataFolder;
}

QList<ChromiumProfile> BrowserCatalog::profiles(const QString &bundleID) const {
    const std::optional<QString> dataDirectory = chromiumUserDataDirectory(bundleID);
    return dataDirectory ? readProfiles(*dataDirectory) : QList<ChromiumProfile>();
}

bool BrowserCatalog::profileDirectoryExists(const QString &profileDirectory,
                                            const QString &bundleID) const {
    const auto dataDirectory = chromiumUserDataDirectory(bundleID);
    if (!dataDirectory || !QFileInfo(*dataDirectory).isDir())
        return true;
    return isSingleFolderName(profileDirectory) &&
           QFileInfo::exists(*dataDirectory + QLatin1Char('/') + profileDirectory);
}

QList<BrowserTarget> BrowserCatalog::detectTargets() const {
    QList<BrowserTarget> targets;
    for (const KnownBrowser browser : KnownBrowser::installed(*this)) {
        const QList<ChromiumProfile> profiles = this->profiles(browser.bundleID());
        const auto style = PrivateBrowsing::launchStyle(browser.bundleID());
        for (const BrowserTarget &base : baseTargets(browser, profiles)) {
            targets.append(base);
            if (style)
                targets.append(privateTwin(base, *style));
        }
    }
    return targets;
}

QList<BrowserTarget> BrowserCatalog::newCandidates(const QList<BrowserTarget> &existing) const {
    QSet<QString> keys;
    QSet<QString> usedBrowsers;
    for (const BrowserTarget &target : existing) {
        keys.insert(target.identityKey());
        if (!target.opensPrivately)
            usedBrowsers.insert(target.browserBundleID.toLower());
    }

    QList<BrowserTarget> candidates;
    for (const BrowserTarget &detected : detectTargets()) {
        const QString key = detected.identityKey();
        if (keys.contains(key))
            continue;
        if (!detected.opensPrivately && !detected.normalizedProfileDirectory() &&
            usedBrowsers.contains(detected.browserBundleID.toLower()))
            continue;
        keys.insert(key);
        candidates.append(detected);
    }
    return candidates;
}
