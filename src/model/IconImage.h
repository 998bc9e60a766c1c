#pragma once

#include <QImage>
#include <QString>

// The largest icon file read: more than any camera or screenshot tool writes.
constexpr qint64 maxIconFileBytes = qint64(1) << 30;

// The picture in an icon file, decoded at no more than `maxSide` pixels on its longest side (a
// vector image is drawn at exactly that size); a null image when the file is missing, is no
// regular file, or holds no picture Qt reads. Never waits: a pipe named as an icon is refused
// unopened. An SVG is drawn from its own bytes only, with every reference out of it taken away,
// since Qt's SVG reader would load what it names from disk.
QImage readIconImage(const QString &path, int maxSide);
