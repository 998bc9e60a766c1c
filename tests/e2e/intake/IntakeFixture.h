#pragma once

#include "model/AppConfig.h"
#include "support/ConfigRecords.h"
#include "support/VorlotapOnDisplayTest.h"
#include "support/WaitUntil.h"

inline BrowserTarget target(const char *id, const char *bundleID) {
    return browserTarget(QString::fromLatin1(id), QString::fromLatin1(id),
                         QString::fromLatin1(bundleID));
}

// The picker offers Chrome and Firefox; links to rule.example open in Firefox.
inline AppConfig pickerWithRule() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {target("CHROME", "com.google.Chrome"),
                      target("FIREFOX", "org.mozilla.firefox")};
    config.fallbackTargetID = QStringLiteral("CHROME");
    config.rules = {routingRule(QStringLiteral("RULE"), QStringLiteral("rule.example"),
                                QStringLiteral("FIREFOX"))};
    return config;
}

inline StandInLaunch firefox(const QString &link) {
    return {QStringLiteral("firefox"), {link}};
}

// Link intake of the real vorlotap on a private X server: hand-offs from later launches, the
// queue behind the picker, the plain-text hotkey and the text entry.
class IntakeTest : public VorlotapOnDisplayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VorlotapOnDisplayTest::SetUp());
        vorlotap->writeConfig(*pickerWithRule().encodedData());
    }

    void TearDown() override {
        selectionOwner.kill();
        selectionOwner.waitForFinished();
        VorlotapOnDisplayTest::TearDown();
    }

    void start() {
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
    }

    // Any window of vorlotap on screen: the picker, or the HUD.
    bool windowShown() {
        const auto found = searchVisibleWindows();
        return found.finished && found.exitCode == 0;
    }

    // Runs the test binary's disabled test IntakeClient.`clientTest` as another X client, with
    // these environment variables, until it says it owns what it selected.
    void startSelectionOwner(const QString &clientTest,
                             const QList<std::pair<QString, QString>> &variables = {});

    QProcess selectionOwner;
};
