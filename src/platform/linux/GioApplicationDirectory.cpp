#include "platform/linux/GioApplicationDirectory.h"

#include "platform/BrowserInstalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gio/gdesktopappinfo.h>
#include <memory>

namespace {

// The desktop ids to try for a bundle identifier, in order: a known browser's installs, then the
// identifier itself unless it is one of them.
QStringList candidateIDs(const QString &bundleID) {
    QStringList ids;
    for (const BrowserInstalls::Install &install : BrowserInstalls::of(bundleID))
        ids << install.desktopID;
    if (!ids.contains(bundleID, Qt::CaseInsensitive))
        ids << bundleID;
    return ids;
}

// The config folder a sandboxed install of a known browser reads as its own; empty otherwise.
QString sandboxConfigHome(const QString &desktopID) {
    const auto found = BrowserInstalls::find(desktopID);
    if (!found || found->install.configHome.isEmpty())
        return {};
    return QDir::homePath() + QLatin1Char('/') + found->install.configHome;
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
