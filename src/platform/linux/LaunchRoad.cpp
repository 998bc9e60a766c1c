#include "platform/linux/LaunchRoad.h"

#include <QRegularExpression>

namespace LaunchRoad {

Road forEntry(const Entry &entry) {
    if (entry.dbusActivatable || entry.terminal || !entry.workingDirectory.isEmpty())
        return Road::gio;
    QString exec = entry.exec;
    exec.remove(QStringLiteral("%%"));
    static const QRegularExpression linkCode(QStringLiteral("%[uU]"));
    static const QRegularExpression otherCode(QStringLiteral("%[^uU]"));
    return exec.contains(linkCode) && !exec.contains(otherCode) ? Road::direct : Road::gio;
}

} // namespace LaunchRoad
