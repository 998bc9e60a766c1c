#include "platform/linux/GioApplicationDirectory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <gio/gdesktopappinfo.h>
#include <memory>

namespace {

// One way a known browser is installed: its desktop entry, and the folder that the install reads
// as the user's config folder, relative to HOME (none: the user's own config folder).
struct BrowserInstall {
    const char *desktopID;
    const char *configHome;
};

// The installs of the known browsers, in the order one is chosen when several are there: the
// distribution's package first, then the Flatpak, then the Snap. A Flatpak is something the user
// added on purpose, while a Snap may be what the system came with, so the Flatpak goes first.
// Flatpaks keep their config in ~/.var/app/ID/config; a Snap runs with HOME at ~/snap/NAME/current
// ($SNAP_USER_DATA), except Chromium, which keeps its data in ~/snap/chromium/common.
// Keys are lower-cased bundle identifiers.
const QHash<QString, QList<BrowserInstall>> &knownBrowserInstalls() {
    static const QHash<QString, QList<BrowserInstall>> installs = {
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
    };
    return installs;
}

// The desktop ids to try for a bundle identifier, in order: a known browser's installs, then the
// identifier itself unless it is one of them.
QStringList candidateIDs(const QString &bundleID) {
    QStringList ids;
    for (const BrowserInstall &install : knownBrowserInstalls().value(bundleID.toLower()))
        ids << QString::fromLatin1(install.desktopID);
    if (!ids.contains(bundleID, Qt::CaseInsensitive))
        ids << bundleID;
    return ids;
}

// The config folder a sandboxed install of a known browser reads as its own; empty otherwise.
QString sandboxConfigHome(const QString &desktopID) {
    for (const QList<BrowserInstall> &installs : knownBrowserInstalls())
        for (const BrowserInstall &install : installs)
            if (install.configHome &&
                desktopID.compare(QLatin1String(install.desktopID), Qt::CaseInsensitive) == 0)
                return QDir::homePath() + QLatin1Char('/') + QLatin1String(install.configHome);
    return {};
}

struct DesktopEntryFile {
    QString id;
    QString path;
};

struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using DesktopAppInfo = std::unique_ptr<GDesktopAppInfo, GObjectUnref>;

QString fromUtf8(const char *text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString environmentPath(const char *name, const QString &fallback) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

// XDG_DATA_HOME, then XDG_DATA_DIRS, most important first. Without XDG_DATA_DIRS the usual
// folders are read, and the one where snapd puts the entries of installed Snaps.
QStringList dataDirectories() {
    QStringList directories = {
        environmentPath("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    QString systemDirectories = qEnvironmentVariable("XDG_DATA_DIRS");
    if (systemDirectories.isEmpty())
        systemDirectories = QStringLiteral("/usr/local/share:/usr/share:/var/lib/snapd/desktop");
    for (const QString &directory : systemDirectories.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(directory))
            directories << directory;
    return directories;
}

// Every desktop-entry id with the file that defines it. An id found in a more important folder
// hides the same id further down, even when that first file is hidden or broken.
QList<DesktopEntryFile> desktopEntryFiles() {
    QList<DesktopEntryFile> entries;
    QSet<QString> seen;
    for (const QString &dataDirectory : dataDirectories()) {
        const QString applications =
            QDir::cleanPath(dataDirectory + QStringLiteral("/applications"));
        QDirIterator files(applications, {QStringLiteral("*.desktop")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QString id = path.mid(applications.size() + 1);
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!seen.contains(id)) {
                seen.insert(id);
                entries.append({id, path});
            }
        }
    }
    return entries;
}

// The Icon= value as the desktop reads it. Many entries write a theme name with a file extension
// ("browser.png"); GIO and the menus look the name up without it, so do we.
QString iconName(const QString &icon) {
    if (QDir::isAbsolutePath(icon))
        return icon;
    for (const char *extension : {".png", ".xpm", ".svg"})
        if (icon.endsWith(QLatin1String(extension)))
            return icon.chopped(int(qstrlen(extension)));
    return icon;
}

DesktopAppInfo desktopAppInfo(const QString &path) {
    return DesktopAppInfo(g_desktop_app_info_new_from_filename(QFile::encodeName(path)));
}

// The application a desktop entry describes, or none when it counts as not installed: GIO
// refuses entries that are unreadable, not applications, or whose TryExec or Exec program is
// missing, and Hidden entries are deleted ones. NoDisplay only keeps an entry out of menus.
std::optional<ApplicationInfo> installedApplication(const QString &id, const QString &path,
                                                    const DesktopAppInfo &info) {
    if (!info || g_desktop_app_info_get_is_hidden(info.get()))
        return std::nullopt;
    std::unique_ptr<char, decltype(&g_free)> icon(g_desktop_app_info_get_string(info.get(), "Icon"),
                                                  g_free);
    return ApplicationInfo{id,
                           path,
                           fromUtf8(g_app_info_get_name(G_APP_INFO(info.get()))),
                           iconName(fromUtf8(icon.get())),
                           fromUtf8(g_app_info_get_commandline(G_APP_INFO(info.get()))),
                           sandboxConfigHome(id)};
}

std::optional<ApplicationInfo> installedApplication(const QString &id, const QString &path) {
    return installedApplication(id, path, desktopAppInfo(path));
}

// The installed entry whose id is `id` ignoring case; the exact spelling is tried first.
std::optional<ApplicationInfo> installedEntry(const QList<DesktopEntryFile> &entries,
                                              const QString &id) {
    QList<DesktopEntryFile> matches;
    for (const DesktopEntryFile &entry : entries) {
        if (entry.id == id)
            matches.prepend(entry);
        else if (entry.id.compare(id, Qt::CaseInsensitive) == 0)
            matches.append(entry);
    }
    for (const DesktopEntryFile &match : matches)
        if (auto application = installedApplication(match.id, match.path))
            return application;
    return std::nullopt;
}

} // namespace

std::optional<ApplicationInfo> GioApplicationDirectory::application(const QString &bundleID) const {
    if (bundleID.isEmpty())
        return std::nullopt;
    const QList<DesktopEntryFile> entries = desktopEntryFiles();
    for (const QString &id : candidateIDs(bundleID))
        if (auto application = installedEntry(entries, id))
            return application;
    return std::nullopt;
}

std::optional<ApplicationInfo> GioApplicationDirectory::applicationAt(const QString &path) const {
    const QString absolutePath = QFileInfo(path).absoluteFilePath();
    QString id = QFileInfo(absolutePath).completeBaseName();
    for (const QString &dataDirectory : dataDirectories()) {
        const QString applications =
            QDir::cleanPath(dataDirectory + QStringLiteral("/applications")) + QLatin1Char('/');
        if (absolutePath.startsWith(applications) &&
            absolutePath.endsWith(QLatin1String(".desktop"))) {
            id = absolutePath.mid(applications.size());
            id.chop(int(qstrlen(".desktop")));
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            break;
        }
    }
    return installedApplication(id, absolutePath);
}

QString GioApplicationDirectory::configHome() const {
    return environmentPath("XDG_CONFIG_HOME", homeDirectory() + QStringLiteral("/.config"));
}

QString GioApplicationDirectory::homeDirectory() const {
    return QDir::homePath();
}

QList<ApplicationInfo> GioApplicationDirectory::installedApplications() const {
    QList<ApplicationInfo> applications;
    for (const DesktopEntryFile &entry : desktopEntryFiles()) {
        const DesktopAppInfo info = desktopAppInfo(entry.path);
        if (info && g_desktop_app_info_get_nodisplay(info.get()))
            continue;
        if (const auto application = installedApplication(entry.id, entry.path, info))
            applications.append(*application);
    }
    return applications;
}
