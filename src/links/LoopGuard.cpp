#include "links/LoopGuard.h"

#include "platform/DesktopExec.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

bool isDispatcher(const QString &program, const QStringList &arguments) {
    static const QStringList dispatchers{
        QStringLiteral("xdg-open"),         QStringLiteral("exo-open"),
        QStringLiteral("kde-open"),         QStringLiteral("kde-open5"),
        QStringLiteral("kde-open6"),        QStringLiteral("gvfs-open"),
        QStringLiteral("sensible-browser"), QStringLiteral("vorlotap")};
    if (dispatchers.contains(program, Qt::CaseInsensitive))
        return true;
    return program == QLatin1String("gio") && arguments.value(0) == QLatin1String("open");
}

// The path a program name runs: itself when it has a "/", else its PATH match.
QString resolvedProgram(const QString &program) {
    const QString path =
        program.contains(QLatin1Char('/')) ? program : QStandardPaths::findExecutable(program);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

LoopGuard::LoopGuard(QString ownDesktopID, QString ownExecutable)
    : m_ownDesktopID(std::move(ownDesktopID)),
      m_ownExecutable(QFileInfo(ownExecutable).canonicalFilePath()) {}

bool LoopGuard::isOwnDesktopID(const QString &desktopID) const {
    return desktopID.compare(m_ownDesktopID, Qt::CaseInsensitive) == 0;
}

bool LoopGuard::leadsBackToUs(const ApplicationInfo &application) const {
    return isOwnDesktopID(application.bundleID) || runsUsOrDispatches(application.exec);
}

bool LoopGuard::runsUsOrDispatches(const QString &exec) const {
    std::optional<QStringList> tokens = DesktopExec::tokenize(exec);
    if (!tokens)
        return true; // an Exec we cannot read could run anything, us included
    // "env NAME=value program ..." runs the program.
    if (QFileInfo(tokens->first()).fileName() == QLatin1String("env")) {
        tokens->removeFirst();
        while (!tokens->isEmpty() && tokens->first().contains(QLatin1Char('=')))
            tokens->removeFirst();
        if (tokens->isEmpty())
            return true;
    }
    const QString program = tokens->takeFirst();
    const QString resolved = resolvedProgram(program);
    if (!resolved.isEmpty() && resolved == m_ownExecutable)
        return true;
    return isDispatcher(QFileInfo(program).fileName(), *tokens) ||
           (!resolved.isEmpty() && isDispatcher(QFileInfo(resolved).fileName(), *tokens));
}
