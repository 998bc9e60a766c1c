#pragma once

#include "Screenshot.h"
#include "SettingsWindowLook.h"
#include "model/AppConfig.h"
#include "support/AccessibilityBus.h"
#include "support/VorlotapOnDisplayTest.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QPoint>
#include <QProcess>

// A place in the settings window (900 × 620 at first), in its own coordinates, and the control a
// screen reader finds there, as "<role>: <name>" (the role alone where it has no name).
struct SettingsControl {
    QPoint place;
    QString name;
};

// The tabs.
inline const SettingsControl targetsTab{{70, 70}, QStringLiteral("radio button: Targets")};
inline const SettingsControl rulesTab{{172, 70}, QStringLiteral("radio button: Rules")};
inline const SettingsControl generalTab{{275, 70}, QStringLiteral("radio button: General")};
// The shortcut recorder in the General pane's "Plain-text links" card, showing the shortcut.
inline const SettingsControl shortcutRecorder{{756, 342},
                                              QStringLiteral("push button: Ctrl+Alt+Space")};

// The real vorlotap with its settings window open on a private X server, driven
// with xdotool as a user would: clicks at places in the window, typed text,
// keys. What the window shows is read through the accessibility bus, as a screen
// reader does, so that a click or a key waits for the control it is meant for.
class SettingsOnDisplayTest : public VorlotapOnDisplayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VorlotapOnDisplayTest::SetUp());
        QString error;
        ASSERT_TRUE(accessibility.start(*vorlotap, &error)) << error.toStdString();
    }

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

    // A click on a control, once it is at its place: a pane that a tab has just chosen, say, may
    // not be laid out yet.
    void clickOn(const SettingsControl &control) {
        ASSERT_NO_FATAL_FAILURE(waitFor(control));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"),
                 settingsWindow, QString::number(control.place.x()),
                 QString::number(control.place.y()), QStringLiteral("click"), QStringLiteral("1")});
    }

    // Waits until the control is at its place.
    void waitFor(const SettingsControl &control) {
        QString found;
        ASSERT_TRUE(waitUntil([&] {
            return (found = settingsControlAt(*vorlotap, control.place)) == control.name;
        })) << found.toStdString()
            << " where " << control.name.toStdString() << " should be";
    }

    // Waits until typed keys go to `control`: the settings window has the X server's keyboard
    // focus and the control has the window's.
    void waitForFocusOn(const QString &control) {
        QString found;
        ASSERT_TRUE(waitUntil([&] {
            found = focusedSettingsControl(*vorlotap);
            return found == control && windowHasKeyboard();
        })) << "the keyboard is on "
            << found.toStdString() << ", not on " << control.toStdString();
    }

    // Waits until typed keys reach the settings window, whichever control takes them there.
    void waitForKeyboard() {
        ASSERT_TRUE(waitUntil([&] { return windowHasKeyboard(); }))
            << "the settings window never had the keyboard";
    }

    void typeText(const QString &text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }

    void pressKeys(const QString &keys) { xdotool({QStringLiteral("key"), keys}); }

    void screenshot(const QString &name) { saveScreenshot(*vorlotap, name); }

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

    AccessibilityBus accessibility;
    QString settingsWindow;
    QProcess selectionOwner;

private:
    bool windowHasKeyboard() {
        const auto focus =
            vorlotap->run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
        return focus.exitCode == 0 && QString::fromUtf8(focus.output.trimmed()) == settingsWindow;
    }
};
