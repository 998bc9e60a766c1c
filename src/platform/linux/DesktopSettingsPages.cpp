#include "platform/linux/DesktopSettingsPages.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

struct SettingsCommand {
    const char *program;
    QStringList arguments;
};

bool startFirstInstalled(const QList<SettingsCommand> &commands) {
    for (const SettingsCommand &command : commands) {
        const QString program =
            QStandardPaths::findExecutable(QString::fromLatin1(command.program));
        if (!program.isEmpty() && QProcess::startDetached(program, command.arguments))
            return true;
    }
    return false;
}

} // namespace

bool DesktopSettingsPages::openDefaultApplications() {
    return startFirstInstalled({
        {"gnome-control-center", {QStringLiteral("default-apps")}},
        {"systemsettings", {QStringLiteral("kcm_componentchooser")}},
        {"systemsettings5", {QStringLiteral("componentchooser")}},
        {"xfce4-mime-settings", {}},
    });
}
