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

// The usual desktop entries of the known browsers on Linux distributions, Flatpak and Snap,
// tried after the bundle identifier itself. Keys are lower-cased bundle identifiers.
const QHash<QString, QStringList> &knownBrowserAliases() {
    static const QHash<QString, QStringList> aliases = {
        {QStringLiteral("com.google.chrome"),
         {QStringLiteral("google-chrome"), QStringLiteral("google-chrome-stable")}},
        {QStringLiteral("com.brave.browser"), {QStringLiteral("brave-browser")}},
        {QStringLiteral("com.microsoft.edgemac"),
         {QStringLiteral("microsoft-edge"), QStringLiteral("microsoft-edge-stable"),
          QStringLiteral("com.microsoft.Edge")}},
        {QStringLiteral("org.mozilla.firefox"),
         {QStringLiteral("firefox"), QStringLiteral("firefox-esr"),
          QStringLiteral("firefox_firefox")}},
        {QStringLiteral("com.operasoftware.opera"),
         {QStringLiteral("opera"), QStringLiteral("com.opera.Opera")}},
        {QStringLiteral("com.vivaldi.vivaldi"),
         {QStringLiteral("vivaldi-stable"), QStringLiteral("vivaldi")}},
        {QStringLiteral("org.chromium.chromium"),
         {QStringLiteral("chromium"), QStringLiteral("chromium-browser"),
          QStringLiteral("chromium_chromium")}},
    };
    return aliases;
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

// XDG_DATA_HOME, then XDG_DATA_DIRS, most important first.
QStringList dataDirectories() {
    QStringList directories = {
        environmentPath("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    QString systemDirectories = qEnvironmentVariable("XDG_DATA_DIRS");
    if (systemDirectories.isEmpty())
        systemDirectories = QStringLiteral("/usr/local/share:/usr/share");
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

// The application a desktop entry describes, or none when it counts as not installed: GIO
// refuses entries that are unreadable, not applications, or whose TryExec or Exec program is
// missing; Hidden entries are deleted ones and NoDisplay entries are not meant to be offered.
std::optional<ApplicationInfo> installedApplication(const QString &id, const QString &path) {
    const DesktopAppInfo info(g_desktop_app_info_new_from_filename(QFile::encodeName(path)));
    if (!info || g_desktop_app_info_get_is_hidden(info.get()) ||
        g_desktop_app_info_get_nodisplay(info.get()))
        return std::nullopt;
    std::unique_ptr<char, decltype(&g_free)> icon(g_desktop_app_info_get_string(info.get(), "Icon"),
                                                  g_free);
    return ApplicationInfo{id, path, fromUtf8(g_app_info_get_name(G_APP_INFO(info.get()))),
                           iconName(fromUtf8(icon.get())),
                           fromUtf8(g_app_info_get_commandline(G_APP_INFO(info.get())))};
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
    const QStringList candidates =
        QStringList{bundleID} + knownBrowserAliases().value(bundleID.toLower());
    for (const QString &id : candidates)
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
    for (const DesktopEntryFile &entry : desktopEntryFiles())
        if (const auto application = installedApplication(entry.id, entry.path))
            applications.append(*application);
    return applications;
}
