#include "platform/linux/DesktopAccessibilityAccess.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

bool DesktopAccessibilityAccess::isTrusted(bool) const {
    return true;
}

bool DesktopAccessibilityAccess::openSettings() {
    struct SettingsCommand {
        const char *program;
        QStringList arguments;
    };
    const SettingsCommand commands[] = {
        {"gnome-control-center", {QStringLiteral("universal-access")}},
        {"systemsettings", {QStringLiteral("kcm_access")}},
        {"systemsettings5", {QStringLiteral("kcm_access")}},
        {"xfce4-accessibility-settings", {}},
        {"mate-at-properties", {}},
    };
    for (const SettingsCommand &command : commands) {
        const QString program =
            QStandardPaths::findExecutable(QString::fromLatin1(command.program));
        if (!program.isEmpty() && QProcess::startDetached(program, command.arguments))
            return true;
    }
    return false;
}
