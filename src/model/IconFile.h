#pragma once

#include <QFile>
#include <QString>
#include <memory>

// An icon file opened for reading without ever waiting. A pipe or a device named as an icon would
// hold the open, or the first read, until some other program writes to it: only a regular file
// opens, and only one of at most `maxBytes`.
std::unique_ptr<QFile> openIconFile(const QString &path, qint64 maxBytes);
