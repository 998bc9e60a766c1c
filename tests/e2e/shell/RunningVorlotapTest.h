#pragma once

#include "model/AppConfig.h"
#include "support/ConfigRecords.h"
#include "support/VorlotapOnDisplayTest.h"
#include "support/WaitUntil.h"

#include <QHash>
#include <QRect>

namespace e2e {

inline const QString exampleLink = QStringLiteral("https://example.org/a?b=c#d");

inline const BrowserTarget chrome = browserTarget(
    QStringLiteral("CHROME"), QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"));
inline const BrowserTarget firefox = browserTarget(
    QStringLiteral("FIREFOX"), QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"));

inline AppConfig twoBrowsers() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {chrome, firefox};
    config.fallbackTargetID = chrome.id;
    return config;
}

inline AppConfig withRule(AppConfig config, const QString &pattern, const QString &targetID) {
    config.rules.append(
        routingRule(QStringLiteral("RULE-") + pattern.toUpper(), pattern, targetID));
    return config;
}

// The real vorlotap on a private X server, beside two stand-in browsers, registered as the
// desktop's default browser of the temporary session.
class RunningVorlotapTest : public VorlotapOnDisplayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(VorlotapOnDisplayTest::SetUp());
        vorlotap->installDesktopEntry();
    }

    void startWith(const AppConfig &config) {
        vorlotap->writeConfig(*config.encodedData());
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
    }

    QList<StandInLaunch> launchesAfter(int count) { return browsers.waitForLaunches(count); }

    // How many windows of vorlotap are on screen (the picker, alerts, the settings...).
    int visibleWindows() {
        const auto found = searchVisibleWindows();
        return found.finished ? int(found.output.trimmed().split('\n').count() -
                                    (found.output.trimmed().isEmpty() ? 1 : 0))
                              : 0;
    }
    // Where no other window of vorlotap is open: whether the picker is on screen.
    bool pickerShown() { return visibleWindows() > 0; }
};

} // namespace e2e
