#include "SessionBus.h"

#include "EndsWithTheTest.h"
#include "WaitUntil.h"

#include <QDeadlineTimer>
#include <QFile>

SessionBus::~SessionBus() {
    if (!connectionName_.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName_);
    if (daemon_.state() != QProcess::NotRunning) {
        daemon_.terminate();
        if (!daemon_.waitForFinished(3000))
            daemon_.kill();
        daemon_.waitForFinished(1000);
    }
}

bool SessionBus::start(QString *error) {
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString config = folder_.path() + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write the bus configuration"));
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig>\n"
        "  <type>session</type>\n"
        "  <listen>unix:dir=" +
        folder_.path().toUtf8() +
        "</listen>\n"
        "  <policy context=\"default\">\n"
        "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
        "    <allow eavesdrop=\"true\"/>\n"
        "    <allow own=\"*\"/>\n"
        "  </policy>\n"
        "</busconfig>\n");
    file.close();

    endWithTheTest(daemon_);
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(patientTimeoutMs))
        return fail(QStringLiteral("dbus-daemon did not start: ") + daemon_.errorString());
    QByteArray output;
    QDeadlineTimer deadline(patientTimeoutMs);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || daemon_.state() != QProcess::Running)
            return fail(QStringLiteral("dbus-daemon reported no address: ") +
                        QString::fromLocal8Bit(daemon_.readAllStandardError()));
        daemon_.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromUtf8(output.trimmed());
    connectionName_ = QStringLiteral("vorlotap-e2e-") + folder_.path().section(u'/', -1);
    if (!QDBusConnection::connectToBus(address_, connectionName_).isConnected())
        return fail(QStringLiteral("cannot connect to the private bus"));
    return true;
}

QDBusConnection SessionBus::connection() const {
    return QDBusConnection(connectionName_);
}
