#include "model/DesktopEntryIcon.h"

#include "model/IconImage.h"

#include <QDir>

QImage desktopEntryIcon(const QString &iconName, int side, const ThemeIconFiles &themeIcons) {
    if (iconName.isEmpty())
        return {};
    if (QDir::isAbsolutePath(iconName))
        return readIconImage(iconName, side);
    const std::optional<QString> path = themeIcons.filePath(iconName, side);
    return path ? readIconImage(*path, side) : QImage();
}
