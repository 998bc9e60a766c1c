#include "model/BrowserCatalog.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "support/ParamNames.h"
#include "support/StandInBrowsers.h"

#include <QDir>
#include <gtest/gtest.h>
#include <ostream>

// One install per browser, chosen the same way for the entry that launches and the folder whose
// profiles are listed, over the layouts that distributions, Flatpak and Snap leave behind.

namespace {

struct Installed {
    const char *desktopID;
    StandInEntry entry = {};
};

struct LayoutCase {
    const char *name;
    QList<Installed> installed;
    const char *bundleID;
    // "<desktop id that launches> | <profile folder, relative to HOME> | <detected names>", or
    // "not installed".
    const char *expected;
};

void PrintTo(const LayoutCase &layout, std::ostream *os) {
    *os << layout.name;
}

const StandInEntry snap{.snap = true};
const StandInEntry hidden{.hidden = true};
const StandInEntry noDisplay{.noDisplay = true};
const StandInEntry tryExecMissing{.tryExecMissing = true};

// Every place a Chromium-family browser may keep its profiles. Each holds a "Local State" whose
// profiles are named after the place, so the detected names tell which one was read.
const QList<std::pair<QString, QString>> profilePlaces = {
    {QStringLiteral(".config/google-chrome"), QStringLiteral("native")},
    {QStringLiteral(".var/app/com.google.Chrome/config/google-chrome"), QStringLiteral("flatpak")},
    {QStringLiteral(".config/BraveSoftware/Brave-Browser"), QStringLiteral("native")},
    {QStringLiteral(".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"),
     QStringLiteral("flatpak")},
    {QStringLiteral("snap/brave/current/.config/BraveSoftware/Brave-Browser"),
     QStringLiteral("snap")},
    {QStringLiteral(".config/chromium"), QStringLiteral("native")},
    {QStringLiteral(".var/app/org.chromium.Chromium/config/chromium"), QStringLiteral("flatpak")},
    {QStringLiteral("snap/chromium/common/chromium"), QStringLiteral("snap")},
    {QStringLiteral(".config/vivaldi"), QStringLiteral("native")},
    {QStringLiteral("snap/vivaldi/current/.config/vivaldi"), QStringLiteral("snap")},
    {QStringLiteral(".config/microsoft-edge"), QStringLiteral("native")},
    {QStringLiteral(".var/app/com.microsoft.Edge/config/microsoft-edge"),
     QStringLiteral("flatpak")},
};

class InstallLayout : public testing::TestWithParam<LayoutCase> {
protected:
    QString summary(const QString &bundleID) const {
        const auto application = applications.application(bundleID);
        if (!application)
            return QStringLiteral("not installed");
        const QString folder = catalog.chromiumUserDataDirectory(bundleID)
                                   .value_or(QStringLiteral("(none)"))
                                   .replace(browsers.home() + QLatin1Char('/'), QString());
        QStringList names;
        for (const BrowserTarget &target : catalog.detectTargets())
            if (!target.opensPrivately && target.browserBundleID == bundleID)
                names << target.name;
        return QStringList{application->bundleID, folder, names.join(QStringLiteral(", "))}.join(
            QStringLiteral(" | "));
    }

    StandInBrowsers browsers;
    GioApplicationDirectory applications;
    BrowserCatalog catalog{applications};
};

TEST_P(InstallLayout, OneInstallLaunchesAndListsItsOwnProfiles) {
    for (const auto &[folder, place] : profilePlaces)
        browsers.writeChromiumProfiles(
            folder, {{QStringLiteral("Default"), place},
                     {QStringLiteral("Profile 1"), place + QStringLiteral(" 2")}});
    for (const Installed &installed : GetParam().installed)
        browsers.install(QString::fromUtf8(installed.desktopID), installed.entry);

    EXPECT_EQ(summary(QString::fromUtf8(GetParam().bundleID)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, InstallLayout,
    testing::Values(
        LayoutCase{"native only",
                   {{"google-chrome"}},
                   "com.google.Chrome",
                   "google-chrome | .config/google-chrome | Chrome — native, Chrome — native 2"},
        LayoutCase{"Flatpak only",
                   {{"com.google.Chrome"}},
                   "com.google.Chrome",
                   "com.google.Chrome | .var/app/com.google.Chrome/config/google-chrome | "
                   "Chrome — flatpak, Chrome — flatpak 2"},
        LayoutCase{"native and Flatpak: the native one",
                   {{"com.google.Chrome"}, {"google-chrome"}},
                   "com.google.Chrome",
                   "google-chrome | .config/google-chrome | Chrome — native, Chrome — native 2"},
        LayoutCase{"native and Flatpak Edge: the native one",
                   {{"com.microsoft.Edge"}, {"microsoft-edge"}},
                   "com.microsoft.edgemac",
                   "microsoft-edge | .config/microsoft-edge | Edge — native, Edge — native 2"},
        LayoutCase{"Snap only Brave",
                   {{"brave_brave", snap}},
                   "com.brave.Browser",
                   "brave_brave | snap/brave/current/.config/BraveSoftware/Brave-Browser | "
                   "Brave — snap, Brave — snap 2"},
        LayoutCase{"Snap only Chromium",
                   {{"chromium_chromium", snap}},
                   "org.chromium.Chromium",
                   "chromium_chromium | snap/chromium/common/chromium | "
                   "Chromium — snap, Chromium — snap 2"},
        LayoutCase{"Snap only Vivaldi",
                   {{"vivaldi_vivaldi-stable", snap}},
                   "com.vivaldi.Vivaldi",
                   "vivaldi_vivaldi-stable | snap/vivaldi/current/.config/vivaldi | "
                   "Vivaldi — snap, Vivaldi — snap 2"},
        LayoutCase{"Snap only Firefox",
                   {{"firefox_firefox", snap}},
                   "org.mozilla.firefox",
                   "firefox_firefox | (none) | Firefox"},
        LayoutCase{"Snap only Opera",
                   {{"opera_opera", snap}},
                   "com.operasoftware.Opera",
                   "opera_opera | (none) | Opera"},
        LayoutCase{"native and Snap: the native one",
                   {{"chromium_chromium", snap}, {"chromium"}},
                   "org.chromium.Chromium",
                   "chromium | .config/chromium | Chromium — native, Chromium — native 2"},
        LayoutCase{"Flatpak and Snap: the Flatpak",
                   {{"brave_brave", snap}, {"com.brave.Browser"}},
                   "com.brave.Browser",
                   "com.brave.Browser | "
                   ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser | "
                   "Brave — flatpak, Brave — flatpak 2"},
        LayoutCase{"NoDisplay counts as installed",
                   {{"firefox", noDisplay}},
                   "org.mozilla.firefox",
                   "firefox | (none) | Firefox"},
        LayoutCase{"NoDisplay native still beats the Flatpak",
                   {{"google-chrome", noDisplay}, {"com.google.Chrome"}},
                   "com.google.Chrome",
                   "google-chrome | .config/google-chrome | Chrome — native, Chrome — native 2"},
        LayoutCase{"Hidden native leaves the Flatpak",
                   {{"google-chrome", hidden}, {"com.google.Chrome"}},
                   "com.google.Chrome",
                   "com.google.Chrome | .var/app/com.google.Chrome/config/google-chrome | "
                   "Chrome — flatpak, Chrome — flatpak 2"},
        LayoutCase{"missing TryExec leaves the Snap",
                   {{"chromium", tryExecMissing}, {"chromium_chromium", snap}},
                   "org.chromium.Chromium",
                   "chromium_chromium | snap/chromium/common/chromium | "
                   "Chromium — snap, Chromium — snap 2"},
        LayoutCase{"Hidden only", {{"firefox", hidden}}, "org.mozilla.firefox", "not installed"},
        LayoutCase{"missing TryExec only",
                   {{"brave_brave", {.tryExecMissing = true, .snap = true}}},
                   "com.brave.Browser",
                   "not installed"}),
    NamedCases());

} // namespace
