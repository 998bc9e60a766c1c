#pragma once

#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>
#include <memory>

inline BrowserTarget target(const char *id, const char *bundleID) {
    BrowserTarget t;
    t.id = QString::fromLatin1(id);
    t.name = t.id;
    t.browserBundleID = QString::fromLatin1(bundleID);
    return t;
}

// The picker offers Chrome and Firefox; links to rule.example open in Firefox.
inline AppConfig pickerWithRule() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {target("CHROME", "com.google.Chrome"),
                      target("FIREFOX", "org.mozilla.firefox")};
    config.fallbackTargetID = QStringLiteral("CHROME");
    RoutingRule rule;
    rule.id = QStringLiteral("RULE");
    rule.pattern = QStringLiteral("rule.example");
    rule.targetID = QStringLiteral("FIREFOX");
    config.rules = {rule};
    return config;
}

inline StandInLaunch firefox(const QString &link) {
    return {QStringLiteral("firefox"), {link}};
}

// Link intake of the real vorlotap on a private X server: hand-offs from later launches, the
// queue behind the picker, the plain-text hotkey and the text entry.
class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        browsers.install(QStringLiteral("google-chrome"));
        browsers.install(QStringLiteral("firefox"));
        vorlotap = std::make_unique<VorlotapProcess>(xvfb.display(), browsers.environment());
        vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        vorlotap->writeConfig(*pickerWithRule().encodedData());
    }

    void TearDown() override {
        selectionOwner.kill();
        selectionOwner.waitForFinished();
        if (HasFailure() && vorlotap)
            std::cerr << "vorlotap's log:\n" << vorlotap->log().toStdString();
    }

    void start() {
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
    }

    // Any window of vorlotap on screen: the picker, or the HUD.
    bool windowShown() {
        const auto found = vorlotap->run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--classname"), QStringLiteral("vorlotap")});
        return found.finished && found.exitCode == 0;
    }

    void xdotool(const QStringList &arguments) {
        const auto done = vorlotap->run(QStringLiteral("xdotool"), arguments);
        ASSERT_EQ(done.exitCode, 0) << done.output.toStdString();
    }

    XvfbServer xvfb;
    StandInBrowsers browsers;
    std::unique_ptr<VorlotapProcess> vorlotap;
    QProcess selectionOwner;
};
