#pragma once

#include <QString>
#include <optional>

// Makes the folder at `path` with any missing folders above it. The result is why it could not
// be made, naming the folder that failed and the reason as the system words it ("Read-only file
// system"); none when the folder is there.
std::optional<QString> makeFolder(const QString &path);
