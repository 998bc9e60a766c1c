#include "model/FileReach.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

FileReach FileReach::of(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) == 0)
        return {Kind::present, QString()};
    const int followed = errno;
    const QString reason = QString::fromLocal8Bit(std::strerror(followed));
    if (::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const QString linked = QFileInfo(path).symLinkTarget() + QStringLiteral(": ") + reason;
        return {followed == ENOENT ? Kind::danglingLink : Kind::unreachable, linked};
    }
    return {followed == ENOENT ? Kind::missing : Kind::unreachable, reason};
}
