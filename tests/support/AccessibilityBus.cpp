#include "AccessibilityBus.h"

#include "EndsWithTheTest.h"
#include "VorlotapProcess.h"
#include "WaitUntil.h"

#include <QDBusConnectionInterface>

AccessibilityBus::~AccessibilityBus() {
    if (launcher_.state() != QProcess::NotRunning) {
        launcher_.terminate();
        launcher_.waitForFinished(patientTimeoutMs);
    }
}

bool AccessibilityBus::start(VorlotapProcess &vorlotap, QString *error) {
    if (!bus_.start(error))
        return false;
    vorlotap.setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
    vorlotap.setEnvironmentValue(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                 QStringLiteral("1"));
    endWithTheTest(launcher_);
    // It reads its settings schemas from the system's data folders, which the test's desktop
    // leaves out.
    QProcessEnvironment environment = vorlotap.environment();
    environment.insert(QStringLiteral("XDG_DATA_DIRS"),
                       QStringLiteral("/usr/local/share:/usr/share"));
    environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    launcher_.setProcessEnvironment(environment);
    launcher_.setProcessChannelMode(QProcess::MergedChannels);
    launcher_.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                    {QStringLiteral("--launch-immediately")});
    if (waitUntil([&] {
            return bus_.connection().interface()->isServiceRegistered(
                QStringLiteral("org.a11y.Bus"));
        }))
        return true;
    if (error)
        *error = QStringLiteral("the accessibility bus did not start: ") +
                 QString::fromLocal8Bit(launcher_.readAll()) + launcher_.errorString();
    return false;
}
