#include "platform/linux/SettingsCommand.h"

#include "platform/linux/DetachedSpawn.h"
#include "platform/linux/EarlyExitWatch.h"

#include <QFile>
#include <QStandardPaths>

namespace {

// Started as a browser is, from a clean slate; reaped when it ends.
bool startDetached(const QString &program, const QStringList &arguments) {
    std::vector<QByteArray> command{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        command.push_back(QFile::encodeName(argument));
    const SpawnedProcess process = spawnDetached(command);
    if (process.pid < 0)
        return false;
    watchForEarlyExit(process.pid, 0, {});
    return true;
}

} // namespace

bool startFirstInstalled(const QList<SettingsCommand> &commands) {
    for (const SettingsCommand &command : commands) {
        const QString program =
            QStandardPaths::findExecutable(QString::fromLatin1(command.program));
        if (!program.isEmpty() && startDetached(program, command.arguments))
            return true;
    }
    return false;
}
