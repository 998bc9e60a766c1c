#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// How many backups one second can hold before backing up fails.
inline constexpr int maxBackupsPerSecond = 100;

// Copies an unreadable "config.json" beside itself as "config.broken-yyyyMMdd-HHmmss.json"
// (local time of `now`) before it is overwritten; the copy has the file's permission bits. A
// second backup within the same second gets "-2", "-3"... before ".json" rather than replacing
// the first. The result is the backup's path;
// none when the copy failed, which is logged under "config".
std::optional<QString> backupBrokenConfig(const QString &configPath,
                                          const QDateTime &now = QDateTime::currentDateTime());

// The same for a readable "config.json" that an edit in the application overwrites because it
// was written on disk while that edit waited to be saved:
// "config.overwritten-yyyyMMdd-HHmmss.json".
std::optional<QString> backupOverwrittenConfig(const QString &configPath,
                                               const QDateTime &now = QDateTime::currentDateTime());
