#include "platform/BrowserInstalls.h"

#include <QHash>

namespace BrowserInstalls {

namespace {

struct InstallData {
    const char *desktopID;
    const char *configHome; // nullptr: the user's own config folder
};

// The installs of the known browsers, in the order one is chosen when several are there: the
// distribution's package first, then the Flatpak, then the Snap. A Flatpak is something the user
// added on purpose, while a Snap may be what the system came with, so the Flatpak goes first.
// Flatpaks keep their config in ~/.var/app/ID/config; a Snap runs with HOME at ~/snap/NAME/current
// ($SNAP_USER_DATA), except Chromium, which keeps its data in ~/snap/chromium/common.
// Keys are lower-cased bundle identifiers: the macOS ones where the browser has one, else the
// browser's Flatpak id.
const QHash<QString, QList<InstallData>> &table() {
    static const QHash<QString, QList<InstallData>> installs = {
        {QStringLiteral("com.google.chrome"),
         {{"google-chrome", nullptr},
          {"google-chrome-stable", nullptr},
          {"com.google.Chrome", ".var/app/com.google.Chrome/config"}}},
        {QStringLiteral("com.brave.browser"),
         {{"brave-browser", nullptr},
          {"com.brave.Browser", ".var/app/com.brave.Browser/config"},
          {"brave_brave", "snap/brave/current/.config"}}},
        {QStringLiteral("com.microsoft.edgemac"),
         {{"microsoft-edge", nullptr},
          {"microsoft-edge-stable", nullptr},
          {"com.microsoft.Edge", ".var/app/com.microsoft.Edge/config"}}},
        {QStringLiteral("org.mozilla.firefox"),
         {{"firefox", nullptr},
          {"firefox-esr", nullptr},
          {"org.mozilla.firefox", ".var/app/org.mozilla.firefox/config"},
          {"firefox_firefox", "snap/firefox/current/.config"}}},
        {QStringLiteral("com.operasoftware.opera"),
         {{"opera", nullptr},
          {"com.opera.Opera", ".var/app/com.opera.Opera/config"},
          {"opera_opera", "snap/opera/current/.config"}}},
        {QStringLiteral("com.vivaldi.vivaldi"),
         {{"vivaldi-stable", nullptr},
          {"vivaldi", nullptr},
          {"com.vivaldi.Vivaldi", ".var/app/com.vivaldi.Vivaldi/config"},
          {"vivaldi_vivaldi-stable", "snap/vivaldi/current/.config"}}},
        {QStringLiteral("org.chromium.chromium"),
         {{"chromium", nullptr},
          {"chromium-browser", nullptr},
          {"org.chromium.Chromium", ".var/app/org.chromium.Chromium/config"},
          {"chromium_chromium", "snap/chromium/common"}}},
        // Browsers that exist on Linux only.
        {QStringLiteral("org.gnome.epiphany"),
         {{"org.gnome.Epiphany", nullptr}, {"epiphany", nullptr}}},
        {QStringLiteral("org.kde.falkon"), {{"org.kde.falkon", nullptr}, {"falkon", nullptr}}},
        {QStringLiteral("io.gitlab.librewolf-community"),
         {{"librewolf", nullptr},
          {"io.gitlab.librewolf-community", ".var/app/io.gitlab.librewolf-community/config"}}},
        {QStringLiteral("one.ablaze.floorp"),
         {{"floorp", nullptr}, {"one.ablaze.floorp", ".var/app/one.ablaze.floorp/config"}}},
        {QStringLiteral("net.waterfox.waterfox"),
         {{"waterfox", nullptr},
          {"net.waterfox.waterfox", ".var/app/net.waterfox.waterfox/config"}}},
        {QStringLiteral("io.github.ungoogled_software.ungoogled_chromium"),
         {{"ungoogled-chromium", nullptr},
          {"io.github.ungoogled_software.ungoogled_chromium",
           ".var/app/io.github.ungoogled_software.ungoogled_chromium/config"},
          {"com.github.Eloston.UngoogledChromium",
           ".var/app/com.github.Eloston.UngoogledChromium/config"}}},
        // The launcher that fetches Tor Browser and starts it, and the browser's own entry.
        {QStringLiteral("org.torproject.torbrowser-launcher"),
         {{"torbrowser", nullptr},
          {"org.torproject.torbrowser-launcher",
           ".var/app/org.torproject.torbrowser-launcher/config"},
          {"com.github.micahflee.torbrowser-launcher",
           ".var/app/com.github.micahflee.torbrowser-launcher/config"},
          {"start-tor-browser", nullptr}}},
    };
    return installs;
}

Install installOf(const InstallData &data) {
    return {QString::fromLatin1(data.desktopID),
            data.configHome ? QString::fromLatin1(data.configHome) : QString()};
}

} // namespace

QList<Install> of(const QString &bundleID) {
    QList<Install> installs;
    for (const InstallData &data : table().value(bundleID.toLower()))
        installs.append(installOf(data));
    return installs;
}

std::optional<Found> find(const QString &desktopID) {
    for (auto browser = table().cbegin(); browser != table().cend(); ++browser)
        for (const InstallData &data : browser.value())
            if (desktopID.compare(QLatin1String(data.desktopID), Qt::CaseInsensitive) == 0)
                return Found{browser.key(), installOf(data)};
    return std::nullopt;
}

} // namespace BrowserInstalls
