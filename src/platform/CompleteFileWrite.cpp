#include "platform/CompleteFileWrite.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

std::optional<QString> writeFileCompletely(const QString &path, const QByteArray &bytes,
                                           std::optional<mode_t> permissions) {
    QSaveFile file(path);
    // Unbuffered, so that a failing write fails here: a buffered one would only fail in the flush
    // inside commit(), which then renames the short file over the old one all the same.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // Before the first byte, so that no one else ever gets to read what it holds.
    if (permissions && ::fchmod(file.handle(), *permissions) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // A write that fills the disk part way returns what it wrote; only the next one names the
    // reason.
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    // Some file systems only find out at the sync that the blocks are not there; commit() syncs
    // too but ignores what it says.
    if (::fdatasync(file.handle()) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}
