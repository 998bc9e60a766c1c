#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

// Named symbols ("globe", "doc.on.clipboard", "xmark", "lock.fill", ...) as images. Each name maps
// through one table to a freedesktop symbolic icon name; when the icon theme has no such icon,
// or for a name outside the table, a drawing of our own stands in, so every symbol shows on a
// machine without an icon theme.
namespace SymbolImages {

// The freedesktop icon name standing for a symbol; empty for a name outside the table.
QString iconName(const QString &symbol);

// Whether a drawing of our own exists for a symbol (others fall back to a plain ring).
bool hasDrawing(const QString &symbol);

// The symbol in one colour, `logicalSize` pixels square at the device pixel ratio: the icon
// theme's symbolic icon when there is one, else our drawing. Results are cached.
QImage image(const QString &symbol, int logicalSize, const QColor &color,
             double devicePixelRatio = 1);

// Our own drawing of the symbol, never the icon theme's.
QImage drawn(const QString &symbol, int logicalSize, const QColor &color,
             double devicePixelRatio = 1);

// The symbol as an icon for buttons and menus (the theme's icon, else our drawing in `color`).
QIcon icon(const QString &symbol, const QColor &color);

} // namespace SymbolImages
