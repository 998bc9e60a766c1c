#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Replaces the file at `path` with `bytes`, all or nothing: the bytes go to a temporary file
// beside it that is synced and renamed over the old one only once every byte reached the disk.
// A full disk or a file-size limit leaves the old file as it was. The result is the reason the
// write failed, as the system words it ("No space left on device"); none when it succeeded.
std::optional<QString> writeFileCompletely(const QString &path, const QByteArray &bytes);
