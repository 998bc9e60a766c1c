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
    // A file where a folder should be leaves no room for anything at the path.
    const bool absent = followed == ENOENT || followed == ENOTDIR;
    if (::lstat(native.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
        const QString linked = QFileInfo(path).symLinkTarget() + QStringLiteral(": ") + reason;
        return {absent ? Kind::danglingLink : Kind::unreachable, linked};
    }
    return {absent ? Kind::missing : Kind::unreachable, reason};
}
