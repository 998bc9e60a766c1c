#pragma once

#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/ConfigRecords.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/WestonSession.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRect>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>

// The real vorlotap on a Wayland desktop (Weston with XWayland) beside stand-in Chrome and
// Firefox, started as a desktop session starts it: WAYLAND_DISPLAY and DISPLAY set, no Qt
// platform chosen. Other applications of that desktop are this test program run again as a client
// (the disabled tests are their bodies).
class WaylandSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!WestonSession::isInstalled())
            GTEST_SKIP() << "Weston with XWayland is not installed (scripts/install-deps.sh)";
        QString error;
        ASSERT_TRUE(weston.start(&error)) << error.toStdString();
        browsers.install(QStringLiteral("google-chrome"));
        browsers.install(QStringLiteral("firefox"));
        vorlotap =
            std::make_unique<VorlotapProcess>(weston.xwaylandDisplay(), browsers.environment());
        vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        vorlotap->unsetEnvironmentValue(QStringLiteral("QT_QPA_PLATFORM"));
        vorlotap->setEnvironmentValue(QStringLiteral("WAYLAND_DISPLAY"), weston.waylandDisplay());
        vorlotap->setEnvironmentValue(QStringLiteral("XDG_SESSION_TYPE"),
                                      QStringLiteral("wayland"));
        config.targets = {browserTarget(QStringLiteral("CHROME"), QStringLiteral("Chrome"),
                                        QStringLiteral("com.google.Chrome")),
                          browserTarget(QStringLiteral("FIREFOX"), QStringLiteral("Firefox"),
                                        QStringLiteral("org.mozilla.firefox"))};
        config.fallbackTargetID = QStringLiteral("CHROME");
        config.rules = {routingRule(QStringLiteral("RULE"), QStringLiteral("rule.example"),
                                    QStringLiteral("FIREFOX"))};
        writeConfig();
    }

    void writeConfig() { vorlotap->writeConfig(*config.encodedData()); }

    void TearDown() override {
        client.kill();
        client.waitForFinished();
        if (HasFailure() && vorlotap) {
            std::cerr << "vorlotap's log:\n" << vorlotap->log().toStdString();
            std::cerr << "Weston's log:\n" << weston.log().toStdString();
            std::cerr << "the client's output:\n" << clientOutput.toStdString();
        }
    }

    // Runs the client test `name` on the desktop with Qt's platform `platform`, and waits until
    // it says it is on screen.
    void startClient(const char *name, const QString &platform) {
        QProcessEnvironment environment = vorlotap->environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=WaylandSessionClient.") + QString::fromLatin1(name)});
        ASSERT_TRUE(waitUntil([&] {
            clientOutput += client.readAll();
            return clientOutput.contains("presented") || client.state() == QProcess::NotRunning;
        }));
        ASSERT_TRUE(clientOutput.contains("presented")) << clientOutput.toStdString();
    }

    void startVorlotap() {
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
    }

    // The frame of vorlotap's window on screen (the picker), as XWayland has it.
    std::optional<QRect> pickerFrame() {
        const auto found =
            vorlotap->run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--classname"), QStringLiteral("vorlotap"),
                           QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
        if (!found.finished || found.exitCode != 0)
            return std::nullopt;
        QRect frame;
        for (const QByteArray &line : found.output.split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() != 2)
                continue;
            const int value = pair[1].toInt();
            if (pair[0] == "X")
                frame.moveLeft(value);
            else if (pair[0] == "Y")
                frame.moveTop(value);
            else if (pair[0] == "WIDTH")
                frame.setWidth(value);
            else if (pair[0] == "HEIGHT")
                frame.setHeight(value);
        }
        return frame;
    }

    WestonSession weston;
    StandInBrowsers browsers;
    // The picker offers Chrome and Firefox; links to rule.example open in Firefox.
    AppConfig config = AppConfig::defaultConfig();
    std::unique_ptr<VorlotapProcess> vorlotap;
    QProcess client;
    QByteArray clientOutput;
};
