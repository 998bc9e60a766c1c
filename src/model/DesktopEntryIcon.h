#pragma once

#include "model/ThemeIconFiles.h"

#include <QImage>
#include <QString>

// The picture a desktop entry's Icon= names, at no more than `side` pixels: an absolute path is
// that file, anything else an icon-theme name. Read as any icon file is (readIconImage), so an
// entry's icon can neither reach out of its file nor hold Vorlotap up. Null when there is none.
QImage desktopEntryIcon(const QString &iconName, int side, const ThemeIconFiles &themeIcons);
