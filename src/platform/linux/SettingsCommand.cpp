#include "platform/linux/SettingsCommand.h"

#include <QProcess>
#include <QStandardPaths>

bool startFirstInstalled(const QList<SettingsCommand> &commands) {
    for (const SettingsCommand &command : commands) {
        const QString program =
            QStandardPaths::findExecutable(QString::fromLatin1(command.program));
        if (!program.isEmpty() && QProcess::startDetached(program, command.arguments))
            return true;
    }
    return false;
}
