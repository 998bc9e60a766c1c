#pragma once

#include "model/AppConfig.h"
#include "support/VorlotapOnDisplayTest.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QPoint>
#include <QProcess>

// The real vorlotap with its settings window open on a private X server, driven
// with xdotool as a user would: clicks at places in the window, typed text,
// keys.
class SettingsOnDisplayTest : public VorlotapOnDisplayTest {
protected:
    void TearDown() override {
        selectionOwner.kill();
        selectionOwner.waitForFinished();
        VorlotapOnDisplayTest::TearDown();
    }

    void startWith(const AppConfig &config) {
        vorlotap->writeConfig(*config.encodedData());
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
    }

    // A second launch opens the settings window; its X window id.
    void openSettings() {
        ASSERT_EQ(vorlotap->send({}).exitCode, 0);
        ASSERT_TRUE(waitUntil([&] {
            const auto found =
                vorlotap->run(QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--name"), QStringLiteral("^Vorlotap Settings$")});
            settingsWindow = QString::fromUtf8(found.output.trimmed().split('\n').first());
            return found.exitCode == 0 && !settingsWindow.isEmpty();
        })) << vorlotap->log().toStdString();
    }

    // A click at a place of the settings window (in its own coordinates).
    void clickAt(QPoint place) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                 settingsWindow, QString::number(place.x()), QString::number(place.y()),
                 QStringLiteral("click"), QStringLiteral("1")});
    }

    void typeText(const QString &text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    void pressKeys(const QString &keys) { xdotool({QStringLiteral("key"), keys}); }

    // Saves what the screen shows as a PNG under $VORLOTAP_SCREENSHOTS, when that
    // is set: a look at the windows for a person, not a check.
    void screenshot(const QString &name) {
        const QString folder = qEnvironmentVariable("VORLOTAP_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QProcessEnvironment environment = vorlotap->environment();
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

    // Another X client that owns the primary selection (the disabled test
    // SelectionClient.DISABLED_SelectsText of SettingsPanesOnDisplayTest.cpp).
    void selectTextInAnotherClient() {
        QProcessEnvironment environment = vorlotap->environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        selectionOwner.setProcessEnvironment(environment);
        selectionOwner.setProcessChannelMode(QProcess::MergedChannels);
        selectionOwner.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_also_run_disabled_tests"),
             QStringLiteral("--gtest_filter=SelectionClient.DISABLED_SelectsText")});
        QByteArray output;
        ASSERT_TRUE(waitUntil([&] {
            return (output += selectionOwner.readAll()).contains("selected");
        })) << output.toStdString();
    }

    QString settingsWindow;
    QProcess selectionOwner;
};
