#include "model/KnownBrowser.h"

#include "model/BrowserCatalog.h"

namespace {

struct KnownBrowserData {
    const char *bundleID;
    const char *displayName;
    const char *shortName;
    const char *chromiumDataFolder; // nullptr: no Chromium profiles
    std::optional<TargetKind> profileKind;
};

// Indexed by KnownBrowser::Case.
constexpr KnownBrowserData catalog[] = {
    {"com.apple.Safari", "Safari", "Safari", nullptr, std::nullopt},
    {"com.google.Chrome", "Google Chrome", "Chrome", "google-chrome", TargetKind::chromeProfile},
    {"com.brave.Browser", "Brave Browser", "Brave", "BraveSoftware/Brave-Browser",
     TargetKind::braveProfile},
    {"com.microsoft.edgemac", "Microsoft Edge", "Edge", "microsoft-edge", TargetKind::edgeProfile},
    {"org.mozilla.firefox", "Firefox", "Firefox", nullptr, std::nullopt},
    {"company.thebrowser.Browser", "Arc", "Arc", nullptr, std::nullopt},
    {"com.operasoftware.Opera", "Opera", "Opera", nullptr, std::nullopt},
    {"com.vivaldi.Vivaldi", "Vivaldi", "Vivaldi", "vivaldi", TargetKind::chromeProfile},
    {"org.chromium.Chromium", "Chromium", "Chromium", "chromium", TargetKind::chromeProfile},
    {"company.thebrowser.dia", "Dia", "Dia", nullptr, std::nullopt},
    {"com.kagi.kagimacOS", "Orion", "Orion", nullptr, std::nullopt},
};
static_assert(std::size(catalog) == KnownBrowser::orion + 1);

const KnownBrowserData &dataOf(KnownBrowser browser) {
    return catalog[browser.value()];
}

std::optional<QString> optionalText(const char *text) {
    return text ? std::optional(QString::fromLatin1(text)) : std::nullopt;
}

} // namespace

QList<KnownBrowser> KnownBrowser::allCases() {
    QList<KnownBrowser> cases;
    for (int index = safari; index <= orion; ++index)
        cases.append(KnownBrowser(Case(index)));
    return cases;
}

std::optional<KnownBrowser> KnownBrowser::fromBundleID(const QString &bundleID) {
    for (const KnownBrowser browser : allCases())
        if (browser.bundleID().compare(bundleID, Qt::CaseInsensitive) == 0)
            return browser;
    return std::nullopt;
}

QList<KnownBrowser> KnownBrowser::installed(const BrowserCatalog &catalog) {
    QList<KnownBrowser> browsers;
    for (const KnownBrowser browser : allCases())
        if (catalog.applicationURL(browser.bundleID()))
            browsers.append(browser);
    return browsers;
}

QString KnownBrowser::bundleID() const {
    return QString::fromLatin1(dataOf(*this).bundleID);
}
QString KnownBrowser::displayName() const {
    return QString::fromLatin1(dataOf(*this).displayName);
}
QString KnownBrowser::shortName() const {
    return QString::fromLatin1(dataOf(*this).shortName);
}
std::optional<QString> KnownBrowser::chromiumDataFolder() const {
    return optionalText(dataOf(*this).chromiumDataFolder);
}
std::optional<TargetKind> KnownBrowser::profileKind() const {
    return dataOf(*this).profileKind;
}
