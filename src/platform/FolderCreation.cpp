#include "platform/FolderCreation.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

bool isFolder(const QByteArray &path) {
    struct stat info {};
    return stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::optional<QString> makeFolder(const QString &path) {
    const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
    // From the top down, so that the reason belongs to the first folder that is missing rather
    // than to the one asked for (QDir::mkpath only answers yes or no).
    for (qsizetype slash = absolute.indexOf(u'/', 1);; slash = absolute.indexOf(u'/', slash + 1)) {
        const QString folder = slash < 0 ? absolute : absolute.left(slash);
        const QByteArray encoded = QFile::encodeName(folder);
        if (!isFolder(encoded) && mkdir(encoded.constData(), 0777) != 0 && errno != EEXIST)
            return QStringLiteral("Couldn't create %1: %2")
                .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        if (slash < 0)
            break;
    }
    if (!isFolder(QFile::encodeName(absolute)))
        return QStringLiteral("Couldn't create %1: %2")
            .arg(absolute, QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    return std::nullopt;
}
