#pragma once

#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <QHash>
#include <QRect>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace e2e {

inline const QString exampleLink = QStringLiteral("https://example.org/a?b=c#d");

inline BrowserTarget target(const QString &id, const QString &name, const QString &bundleID) {
    BrowserTarget t;
    t.id = id;
    t.name = name;
    t.browserBundleID = bundleID;
    return t;
}

inline const BrowserTarget chrome =
    target(QStringLiteral("CHROME"), QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"));
inline const BrowserTarget firefox = target(QStringLiteral("FIREFOX"), QStringLiteral("Firefox"),
                                            QStringLiteral("org.mozilla.firefox"));

inline AppConfig twoBrowsers() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {chrome, firefox};
    config.fallbackTargetID = chrome.id;
    return config;
}

inline AppConfig withRule(AppConfig config, const QString &pattern, const QString &targetID) {
    RoutingRule rule;
    rule.id = QStringLiteral("RULE-") + pattern.toUpper();
    rule.pattern = pattern;
    rule.targetID = targetID;
    config.rules.append(rule);
    return config;
}

// The real vorlotap on a private X server, beside two stand-in browsers, registered as the
// desktop's default browser of the temporary session.
class RunningVorlotapTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        browsers.install(QStringLiteral("google-chrome"));
        browsers.install(QStringLiteral("firefox"));
        vorlotap = std::make_unique<VorlotapProcess>(xvfb.display(), browsers.environment());
        vorlotap->installDesktopEntry();
        vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
    }

    void TearDown() override {
        if (HasFailure() && vorlotap)
            std::cerr << "vorlotap's log:\n" << vorlotap->log().toStdString();
    }

    void startWith(const AppConfig &config) {
        vorlotap->writeConfig(*config.encodedData());
        ASSERT_TRUE(vorlotap->start());
        ASSERT_TRUE(vorlotap->waitUntilReady());
    }

    QList<StandInLaunch> launchesAfter(int count) { return browsers.waitForLaunches(count); }

    // How many windows of vorlotap are on screen (the picker, alerts, the settings...).
    int visibleWindows() {
        const auto found = vorlotap->run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--classname"), QStringLiteral("vorlotap")});
        return found.finished ? int(found.output.trimmed().split('\n').count() -
                                    (found.output.trimmed().isEmpty() ? 1 : 0))
                              : 0;
    }
    // The frame of the one visible window of vorlotap, when there is exactly one.
    std::optional<QRect> onlyWindowFrame() {
        const auto found =
            vorlotap->run(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                           QStringLiteral("--classname"), QStringLiteral("vorlotap"),
                           QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")});
        if (found.exitCode != 0 || found.output.count("WINDOW=") != 1)
            return std::nullopt;
        QHash<QByteArray, int> values;
        for (const QByteArray &line : found.output.split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"),
                     values.value("HEIGHT"));
    }
    // Where no other window of vorlotap is open: whether the picker is on screen.
    bool pickerShown() { return visibleWindows() > 0; }

    XvfbServer xvfb;
    StandInBrowsers browsers;
    std::unique_ptr<VorlotapProcess> vorlotap;
};

} // namespace e2e
