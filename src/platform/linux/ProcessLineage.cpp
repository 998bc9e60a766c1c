#include "platform/linux/ProcessLineage.h"

#include <QFile>
#include <optional>

namespace {

constexpr int maximumAncestors = 64;

struct ProcessStat {
    qint64 parent = 0;
    qint64 session = 0;
};

// The fields of /proc/PID/stat after the command name, which may itself hold spaces and ")":
// state, parent, process group, session.
std::optional<ProcessStat> readStat(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray stat = file.readAll();
    const qsizetype nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return std::nullopt;
    const QList<QByteArray> fields = stat.mid(nameEnd + 1).simplified().split(' ');
    if (fields.size() < 4)
        return std::nullopt;
    bool parentRead = false;
    bool sessionRead = false;
    const ProcessStat read{fields.at(1).toLongLong(&parentRead),
                           fields.at(3).toLongLong(&sessionRead)};
    if (!parentRead || !sessionRead)
        return std::nullopt;
    return read;
}

} // namespace

QList<qint64> processLineage(qint64 pid) {
    QList<qint64> lineage;
    const std::optional<ProcessStat> own = readStat(pid);
    if (!own)
        return lineage;
    lineage.append(pid);
    if (own->session > 0 && own->session != pid)
        lineage.append(own->session);
    qint64 parent = own->parent;
    for (int i = 0; i < maximumAncestors && parent > 0 && !lineage.contains(parent); ++i) {
        lineage.append(parent);
        const std::optional<ProcessStat> stat = readStat(parent);
        if (!stat)
            break;
        parent = stat->parent;
    }
    return lineage;
}
