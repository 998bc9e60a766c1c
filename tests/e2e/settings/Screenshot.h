#pragma once

#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>

// Saves what vorlotap's screen shows as a PNG under $VORLOTAP_SCREENSHOTS, when that is set: a
// look at the windows for a person, not a check. The grab runs in a process of its own on the
// same X server (ScreenGrabber.cpp).
inline void saveScreenshot(const VorlotapProcess &vorlotap, const QString &name) {
    const QString folder = qEnvironmentVariable("VORLOTAP_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QProcessEnvironment environment = vorlotap.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("VORLOTAP_SCREENSHOT_FILE"),
                       folder + u'/' + name + QStringLiteral(".png"));
    QProcess grabber;
    grabber.setProcessEnvironment(environment);
    grabber.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=ScreenGrabber.DISABLED_SavesTheScreen")});
    grabber.waitForFinished(patientTimeoutMs);
}
