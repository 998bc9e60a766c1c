#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <sys/types.h>

// Replaces the file at `path` with `bytes`, all or nothing: the bytes go to a temporary file
// beside it that is synced and renamed over the old one only once every byte reached the disk.
// A full disk or a file-size limit leaves the old file as it was. The result is the reason the
// write failed, as the system words it ("No space left on device"); none when it succeeded.
// The file gets `permissions` when they are given (a copy of a private file must not be readable
// by more people than the file); else a file that replaces another keeps that one's permission
// bits, and a new one gets what the umask leaves.
std::optional<QString> writeFileCompletely(const QString &path, const QByteArray &bytes,
                                           std::optional<mode_t> permissions = std::nullopt);
