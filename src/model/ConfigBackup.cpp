#include "model/ConfigBackup.h"

#include "platform/CompleteFileWrite.h"
#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

std::nullopt_t logFailure(const QString &reason) {
    qCWarning(lcConfig, "Couldn't back up config: %s", qUtf8Printable(reason));
    return std::nullopt;
}

QString backupPath(const QString &folder, const QString &prefix, const QString &stamp,
                   int attempt) {
    const QString suffix = attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt);
    return folder + u'/' + prefix + stamp + suffix + QStringLiteral(".json");
}

std::optional<QString> backupConfig(const QString &configPath, const QString &prefix,
                                    const QDateTime &now) {
    const QString folder = QFileInfo(configPath).absolutePath();
    const QString stamp =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(now, "yyyyMMdd-HHmmss");
    if (!QFileInfo(configPath).isFile()) {
        // Copying a pipe or a device would wait on it for good.
        qCWarning(lcConfig, "Couldn't back up config: %s", "Not a regular file");
        return std::nullopt;
    }
    QFile original(configPath);
    if (!original.open(QIODevice::ReadOnly))
        return logFailure(original.errorString());
    const QByteArray bytes = original.readAll();
    if (original.error() != QFileDevice::NoError)
        return logFailure(original.errorString());
    // The copy is for the same eyes as the file.
    struct stat info {};
    if (::fstat(original.handle(), &info) != 0)
        return logFailure(QString::fromLocal8Bit(std::strerror(errno)));
    const mode_t permissions = info.st_mode & 0777;
    for (int attempt = 1; attempt <= maxBackupsPerSecond; ++attempt) {
        // A backup never replaces a file: a taken name only sends us on to the next one.
        const QString target = backupPath(folder, prefix, stamp, attempt);
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        // Whole or not at all: a backup cut short by a full disk would claim to hold the file.
        if (const std::optional<QString> failure = writeFileCompletely(target, bytes, permissions))
            return logFailure(*failure);
        return target;
    }
    return logFailure(QStringLiteral("too many backups within one second"));
}

} // namespace

std::optional<QString> backupBrokenConfig(const QString &configPath, const QDateTime &now) {
    return backupConfig(configPath, QStringLiteral("config.broken-"), now);
}

std::optional<QString> backupOverwrittenConfig(const QString &configPath, const QDateTime &now) {
    return backupConfig(configPath, QStringLiteral("config.overwritten-"), now);
}
