#include "platform/linux/LaunchRoad.h"

#include "platform/DesktopExec.h"

#include <QRegularExpression>

namespace LaunchRoad {

Road forEntry(const Entry &entry) {
    if (entry.dbusActivatable || entry.terminal || !entry.workingDirectory.isEmpty())
        return Road::gio;
    // The deprecated codes are dropped on either road; they need nothing of GIO's.
    QString exec = DesktopExec::withoutDeprecatedCodes(entry.exec);
    exec.remove(QStringLiteral("%%"));
    static const QRegularExpression linkCode(QStringLiteral("%[uU]"));
    static const QRegularExpression otherCode(QStringLiteral("%[^uU]"));
    return exec.contains(linkCode) && !exec.contains(otherCode) ? Road::direct : Road::gio;
}

bool carriesLink(const Entry &entry, const QString &link) {
    return entry.dbusActivatable || DesktopExec::takesLink(entry.exec, link);
}

} // namespace LaunchRoad
