#include "XvfbServer.h"

#include "EndsWithTheTest.h"

#include <QDeadlineTimer>

XvfbServer::~XvfbServer() {
    stop();
}

bool XvfbServer::start(QString *error, int timeoutMs) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (isRunning())
        return true;
    // "-displayfd 1": the display number arrives on standard output once the server is ready.
    process_.setProgram(QStringLiteral("Xvfb"));
    process_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-screen"), QStringLiteral("0"),
                           QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                           QStringLiteral("tcp"), QStringLiteral("-noreset")});
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    endWithTheTest(process_);
    process_.start();
    if (!process_.waitForStarted(timeoutMs))
        return fail(QStringLiteral("Xvfb did not start: ") + process_.errorString());

    QByteArray output;
    QDeadlineTimer deadline(timeoutMs);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || process_.state() != QProcess::Running)
            return fail(QStringLiteral("Xvfb reported no display: ") +
                        QString::fromLocal8Bit(process_.readAllStandardError()));
        process_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += process_.readAllStandardOutput();
    }
    bool ok = false;
    const int number = output.trimmed().toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("Xvfb reported an unreadable display: ") +
                    QString::fromLocal8Bit(output));
    display_ = QStringLiteral(":%1").arg(number);
    return true;
}

void XvfbServer::stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
    display_.clear();
}
