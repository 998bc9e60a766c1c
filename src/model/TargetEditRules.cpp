// The edit rules of BrowserTarget: what changing the browser, the profile folder or the private
// mode does to the target's other fields.
#include "model/BrowserCatalog.h"
#include "model/BrowserTarget.h"
#include "model/KnownBrowser.h"
#include "model/PrivateBrowsing.h"

#include <QFileInfo>

namespace {

const QString newBrowserName = QStringLiteral("New Browser");

bool isProfileCapable(const QString &bundleID) {
    const std::optional<KnownBrowser> browser = KnownBrowser::fromBundleID(bundleID);
    return browser && browser->chromiumDataFolder().has_value();
}

QString withoutPrivateWord(QString text, const QString &word) {
    return text.remove(QLatin1Char(' ') + word, Qt::CaseInsensitive);
}

} // namespace

TargetKind BrowserTarget::profileKind(const QString &bundleID) {
    if (bundleID == QLatin1String("com.brave.Browser"))
        return TargetKind::braveProfile;
    if (bundleID == QLatin1String("com.microsoft.edgemac"))
        return TargetKind::edgeProfile;
    return TargetKind::chromeProfile;
}

QString BrowserTarget::applicationDisplayName(const QString &applicationPath,
                                              const ApplicationDirectory &applications) {
    const std::optional<ApplicationInfo> application = applications.applicationAt(applicationPath);
    QString name = application && !application->displayName.isEmpty()
                       ? application->displayName
                       : QFileInfo(applicationPath).fileName();
    return name.remove(QStringLiteral(".app"));
}

std::optional<QString> BrowserTarget::defaultName(const QString &bundleID,
                                                  const ApplicationDirectory &applications) {
    if (const std::optional<KnownBrowser> browser = KnownBrowser::fromBundleID(bundleID))
        return browser->displayName();
    if (const std::optional<QString> path = BrowserCatalog(applications).applicationURL(bundleID))
        return applicationDisplayName(*path, applications);
    return std::nullopt;
}

void BrowserTarget::applyBrowser(const QString &bundleID,
                                 const ApplicationDirectory &applications) {
    const std::optional<QString> oldDefaultName = defaultName(browserBundleID, applications);
    browserBundleID = bundleID;

    if (!isProfileCapable(bundleID)) {
        profileDirectory.reset();
        kind = TargetKind::browser;
    } else if (profileDirectory) {
        kind = profileKind(bundleID);
    }

    const bool keepsOwnName = !name.isEmpty() && name != oldDefaultName && name != newBrowserName;
    if (!keepsOwnName) {
        const QString base = defaultName(bundleID, applications).value_or(name);
        name = opensPrivately ? PrivateBrowsing::privateName(base, bundleID) : base;
    }

    if (!PrivateBrowsing::launchStyle(bundleID))
        opensPrivately = false;
}

void BrowserTarget::applyProfileDirectory(const std::optional<QString> &directory) {
    profileDirectory = directory;
    kind = directory ? profileKind(browserBundleID) : TargetKind::browser;
}

void BrowserTarget::applyPrivateMode(bool on) {
    if (opensPrivately == on)
        return;
    opensPrivately = on;
    const QString word = PrivateBrowsing::word(PrivateBrowsing::launchStyle(browserBundleID));
    const QString oldName = name;

    if (on) {
        name = PrivateBrowsing::privateName(oldName, browserBundleID);
        shortLabel = kind == TargetKind::browser
                         ? word
                         : PrivateBrowsing::targetLabel(shortLabel, oldName, browserBundleID);
        return;
    }

    name = withoutPrivateWord(name, word);
    if (shortLabel) {
        const QString rest = withoutPrivateWord(*shortLabel, word).trimmed();
        if (!rest.isEmpty() && rest.compare(word, Qt::CaseInsensitive) != 0)
            shortLabel = rest;
        else
            shortLabel.reset();
    }
}
