#include "StartedState.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace {

QString shellQuoted(const QString &text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString StartedState::describe() const {
    return QStringLiteral("SigBlk %1, SigIgn %2, pid %3, process group %4, session %5, other "
                          "descriptors [%6]")
        .arg(blockedSignals, ignoredSignals)
        .arg(pid)
        .arg(processGroup)
        .arg(session)
        .arg(otherDescriptors.join(QStringLiteral("; ")));
}

void writeStateRecorder(const QString &scriptPath, const QString &recordPath) {
    // Each look runs in a subshell that has its own redirection: the shell redirects a simple
    // command in itself, saving its standard output on a descriptor of its own meanwhile.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "record=%1\n"
                                          "(ls -l /proc/$$/fd) > \"$record.part\"\n"
                                          "(grep -E '^Sig(Blk|Ign):' /proc/$$/status) >> "
                                          "\"$record.part\"\n"
                                          "(cut -d' ' -f1,5,6 /proc/$$/stat) >> \"$record.part\"\n"
                                          "mv \"$record.part\" \"$record\"\n")
                               .arg(shellQuoted(recordPath));
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("Cannot write the state recorder %s", qPrintable(scriptPath));
    file.write(script.toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

std::optional<StartedState> readStartedState(const QString &recordPath, const QString &scriptPath) {
    QFile file(recordPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    StartedState state;
    const QString script = QFileInfo(scriptPath).canonicalFilePath();
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (line.startsWith(QLatin1String("SigBlk:")))
            state.blockedSignals = words.value(1);
        else if (line.startsWith(QLatin1String("SigIgn:")))
            state.ignoredSignals = words.value(1);
        else if (const qsizetype arrow = words.indexOf(QStringLiteral("->")); arrow > 0) {
            const int descriptor = words.at(arrow - 1).toInt();
            const QString target = words.mid(arrow + 1).join(QLatin1Char(' '));
            if (descriptor > STDERR_FILENO && target != script)
                state.otherDescriptors.append(
                    QStringLiteral("%1 -> %2").arg(descriptor).arg(target));
        } else if (words.size() == 3) {
            state.pid = words.at(0).toLongLong();
            state.processGroup = words.at(1).toLongLong();
            state.session = words.at(2).toLongLong();
        }
    }
    return state;
}

UncleanProcessState::UncleanProcessState() {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    sigaddset(&blocked, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &blocked, &m_previousMask);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &m_previousXfsz);
    m_openDescriptor = ::open("/dev/null", O_RDONLY); // on purpose without O_CLOEXEC
}

UncleanProcessState::~UncleanProcessState() {
    if (m_openDescriptor >= 0)
        ::close(m_openDescriptor);
    sigaction(SIGXFSZ, &m_previousXfsz, nullptr);
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}
