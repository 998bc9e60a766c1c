#include "model/ConfigBackup.h"

#include "platform/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

QString backupPath(const QString &folder, const QString &stamp, int attempt) {
    const QString suffix = attempt == 1 ? QString() : QStringLiteral("-%1").arg(attempt);
    return folder + QStringLiteral("/config.broken-") + stamp + suffix + QStringLiteral(".json");
}

} // namespace

std::optional<QString> backupBrokenConfig(const QString &configPath, const QDateTime &now) {
    const QString folder = QFileInfo(configPath).absolutePath();
    const QString stamp =
        QLocale(QLocale::English, QLocale::UnitedStates).toString(now, "yyyyMMdd-HHmmss");
    if (!QFileInfo(configPath).isFile()) {
        // Copying a pipe or a device would wait on it for good.
        qCWarning(lcConfig, "Couldn't back up config: %s", "Not a regular file");
        return std::nullopt;
    }
    QFile original(configPath);
    for (int attempt = 1; attempt <= maxBackupsPerSecond; ++attempt) {
        // Copying never replaces a file: a taken name only sends us on to the next one.
        const QString target = backupPath(folder, stamp, attempt);
        if (original.copy(target))
            return target;
        if (!QFileInfo::exists(target))
            break;
    }
    const QString reason = original.error() == QFileDevice::NoError
                               ? QStringLiteral("too many backups within one second")
                               : original.errorString();
    qCWarning(lcConfig, "Couldn't back up config: %s", qUtf8Printable(reason));
    return std::nullopt;
}
