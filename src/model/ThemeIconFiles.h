#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The files that icon-theme names stand for, found the way the desktop finds them: in the theme,
// then in the themes it inherits from, then in "hicolor", then as a plain picture in a pixmaps
// folder. Within a theme the folder whose size fits the side asked for wins; when none fits, the
// closest. Only finds the file: reading it is readIconImage's. The index.theme files and folder
// listings read are kept for the lifetime of the object, so one object serves one batch of
// look-ups.
class ThemeIconFiles {
public:
    struct Folders {
        QString themeName;         // the theme the user chose
        QStringList themeFolders;  // folders holding one folder per theme, first found wins
        QStringList pixmapFolders; // folders of plain pictures, the last resort
    };

    explicit ThemeIconFiles(Folders folders);
    // The theme and folders Qt itself looks in (Qt's resource folders left out), with
    // /usr/share/pixmaps and the pixmaps folders of the XDG data folders.
    static ThemeIconFiles ofTheDesktop();

    // The file of the icon for a side of `side` pixels; none when no theme has it. Names with a
    // slash, and "." and "..", name nothing.
    std::optional<QString> filePath(const QString &iconName, int side) const;

private:
    enum class SizeType { fixed, scalable, threshold };
    struct SizeFolder {
        QString path; // relative to the theme's folder
        int size = 0;
        int scale = 1;
        SizeType type = SizeType::threshold;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;

        bool fits(int side) const;
        int distance(int side) const;
    };
    struct Theme {
        QStringList parents;
        QList<SizeFolder> sizeFolders;
    };

    std::optional<QString> inThemeOrParents(const QString &iconName, int side, const QString &theme,
                                            QSet<QString> &visited) const;
    std::optional<QString> inTheme(const QString &iconName, int side, const QString &theme) const;
    std::optional<QString> inPixmapFolders(const QString &iconName) const;
    // The parsed index.theme of a theme; none when no theme folder has one.
    const std::optional<Theme> &theme(const QString &name) const;
    std::optional<Theme> readTheme(const QString &name) const;
    bool holdsFile(const QString &folder, const QString &fileName) const;
    bool folderExists(const QString &folder) const;

    Folders folders_;
    mutable QHash<QString, std::optional<Theme>> themes_;
    mutable QHash<QString, bool> folderExists_;
};
