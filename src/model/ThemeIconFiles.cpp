#include "model/ThemeIconFiles.h"

#include "model/IconFile.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <algorithm>
#include <climits>
#include <sys/stat.h>

namespace {

// Index files of the largest themes are a few hundred kilobytes.
constexpr qint64 maxIndexBytes = qint64(4) << 20;

const QString fallbackTheme = QStringLiteral("hicolor");
const QStringList extensions = {QStringLiteral("png"), QStringLiteral("svg"),
                                QStringLiteral("xpm")};

using Group = QHash<QString, QString>;

// The groups of a desktop-style file: "[Group]" lines, each followed by "Key=Value" lines.
QHash<QString, Group> groupsOf(const QByteArray &text) {
    QHash<QString, Group> groups;
    Group *current = nullptr;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = &groups[line.mid(1, line.size() - 2)];
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current && equals > 0)
            current->insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

QStringList listOf(const QString &value) {
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (const QString trimmed = item.trimmed(); !trimmed.isEmpty())
            items.append(trimmed);
    }
    return items;
}

int numberOf(const Group &group, const QString &key, int fallback) {
    bool ok = false;
    const int number = group.value(key).toInt(&ok);
    return ok ? number : fallback;
}

bool namesAFile(const QString &iconName) {
    return !iconName.isEmpty() && !iconName.contains(QLatin1Char('/')) &&
           !iconName.contains(QChar(u'\0')) && iconName != QLatin1String(".") &&
           iconName != QLatin1String("..");
}

void appendOnce(QStringList &list, const QString &item) {
    if (!item.isEmpty() && !list.contains(item))
        list.append(item);
}

} // namespace

ThemeIconFiles::ThemeIconFiles(Folders folders) : folders_(std::move(folders)) {}

ThemeIconFiles ThemeIconFiles::ofTheDesktop() {
    Folders folders{QIcon::themeName(), {}, {}};
    for (const QString &folder : QIcon::themeSearchPaths()) {
        if (!folder.startsWith(QLatin1Char(':')))
            appendOnce(folders.themeFolders, folder);
    }
    for (const QString &folder : QIcon::fallbackSearchPaths()) {
        if (!folder.startsWith(QLatin1Char(':')))
            appendOnce(folders.pixmapFolders, folder);
    }
    appendOnce(folders.pixmapFolders, QStringLiteral("/usr/share/pixmaps"));
    for (const QString &data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        appendOnce(folders.pixmapFolders, data + QStringLiteral("/pixmaps"));
    return ThemeIconFiles(std::move(folders));
}

std::optional<QString> ThemeIconFiles::filePath(const QString &iconName, int side) const {
    if (!namesAFile(iconName))
        return std::nullopt;
    QSet<QString> visited;
    if (!folders_.themeName.isEmpty()) {
        if (auto found = inThemeOrParents(iconName, side, folders_.themeName, visited))
            return found;
    }
    if (auto found = inThemeOrParents(iconName, side, fallbackTheme, visited))
        return found;
    return inPixmapFolders(iconName);
}

std::optional<QString> ThemeIconFiles::inThemeOrParents(const QString &iconName, int side,
                                                        const QString &themeName,
                                                        QSet<QString> &visited) const {
    // A theme inherited twice, or in a loop, is searched once.
    if (!namesAFile(themeName) || visited.contains(themeName))
        return std::nullopt;
    visited.insert(themeName);
    if (auto found = inTheme(iconName, side, themeName))
        return found;
    // A copy: reading the parents' indexes may move this theme's within the cache.
    const std::optional<Theme> &read = theme(themeName);
    const QStringList parents = read ? read->parents : QStringList();
    for (const QString &parent : parents) {
        if (auto found = inThemeOrParents(iconName, side, parent, visited))
            return found;
    }
    return std::nullopt;
}

std::optional<QString> ThemeIconFiles::inTheme(const QString &iconName, int side,
                                               const QString &themeName) const {
    const std::optional<Theme> &read = theme(themeName);
    if (!read)
        return std::nullopt;
    std::optional<QString> closest;
    int closestDistance = INT_MAX;
    for (const SizeFolder &sizeFolder : read->sizeFolders) {
        for (const QString &base : folders_.themeFolders) {
            const QString themeFolder = base + u'/' + themeName;
            if (!folderExists(themeFolder))
                continue;
            const QString folder = themeFolder + u'/' + sizeFolder.path;
            for (const QString &extension : extensions) {
                const QString fileName = iconName + u'.' + extension;
                if (!holdsFile(folder, fileName))
                    continue;
                const QString path = folder + u'/' + fileName;
                if (sizeFolder.fits(side))
                    return path;
                if (const int distance = sizeFolder.distance(side); distance < closestDistance) {
                    closest = path;
                    closestDistance = distance;
                }
            }
        }
    }
    return closest;
}

std::optional<QString> ThemeIconFiles::inPixmapFolders(const QString &iconName) const {
    for (const QString &folder : folders_.pixmapFolders) {
        for (const QString &extension : extensions) {
            const QString fileName = iconName + u'.' + extension;
            if (holdsFile(folder, fileName))
                return folder + u'/' + fileName;
        }
    }
    return std::nullopt;
}

const std::optional<ThemeIconFiles::Theme> &ThemeIconFiles::theme(const QString &name) const {
    auto found = themes_.find(name);
    if (found == themes_.end())
        found = themes_.insert(name, readTheme(name));
    return *found;
}

std::optional<ThemeIconFiles::Theme> ThemeIconFiles::readTheme(const QString &name) const {
    for (const QString &base : folders_.themeFolders) {
        const std::unique_ptr<QFile> file =
            openIconFile(base + u'/' + name + QStringLiteral("/index.theme"), maxIndexBytes);
        if (!file)
            continue;
        const QHash<QString, Group> groups = groupsOf(file->readAll());
        const Group header = groups.value(QStringLiteral("Icon Theme"));
        Theme theme{listOf(header.value(QStringLiteral("Inherits"))), {}};
        const QStringList paths = listOf(header.value(QStringLiteral("Directories"))) +
                                  listOf(header.value(QStringLiteral("ScaledDirectories")));
        for (const QString &path : paths) {
            const auto group = groups.constFind(path);
            // A folder without its own group has no size, and the index is wrong about it.
            if (group == groups.constEnd() || !group->contains(QStringLiteral("Size")))
                continue;
            SizeFolder folder;
            folder.path = path;
            folder.size = numberOf(*group, QStringLiteral("Size"), 0);
            folder.scale = numberOf(*group, QStringLiteral("Scale"), 1);
            const QString type = group->value(QStringLiteral("Type"));
            folder.type = type == QLatin1String("Fixed")      ? SizeType::fixed
                          : type == QLatin1String("Scalable") ? SizeType::scalable
                                                              : SizeType::threshold;
            folder.minSize = numberOf(*group, QStringLiteral("MinSize"), folder.size);
            folder.maxSize = numberOf(*group, QStringLiteral("MaxSize"), folder.size);
            folder.threshold = numberOf(*group, QStringLiteral("Threshold"), 2);
            theme.sizeFolders.append(folder);
        }
        return theme;
    }
    return std::nullopt;
}

bool ThemeIconFiles::holdsFile(const QString &folder, const QString &fileName) const {
    if (!folderExists(folder))
        return false;
    struct stat status {};
    return ::stat(QFile::encodeName(folder + u'/' + fileName).constData(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

// Most folders an index lists are missing from most folders of themes, often with the folder of
// their size: each folder is asked about once, and one inside a missing folder not at all.
bool ThemeIconFiles::folderExists(const QString &folder) const {
    if (const auto known = folderExists_.constFind(folder); known != folderExists_.constEnd())
        return *known;
    const QString parent = folder.section(u'/', 0, -2);
    const bool exists = (parent.isEmpty() || folderExists(parent)) && QFileInfo(folder).isDir();
    folderExists_.insert(folder, exists);
    return exists;
}

// Icons are asked for at one scale: the side is in device pixels already.
bool ThemeIconFiles::SizeFolder::fits(int side) const {
    if (scale != 1)
        return false;
    switch (type) {
    case SizeType::fixed:
        return side == size;
    case SizeType::scalable:
        return minSize <= side && side <= maxSize;
    case SizeType::threshold:
        return size - threshold <= side && side <= size + threshold;
    }
    return false;
}

int ThemeIconFiles::SizeFolder::distance(int side) const {
    const auto outside = [&](int smallest, int largest) {
        if (side < smallest * scale)
            return smallest * scale - side;
        if (side > largest * scale)
            return side - largest * scale;
        return 0;
    };
    switch (type) {
    case SizeType::fixed:
        return std::abs(size * scale - side);
    case SizeType::scalable:
        return outside(minSize, maxSize);
    case SizeType::threshold:
        return outside(size - threshold, size + threshold);
    }
    return INT_MAX;
}
