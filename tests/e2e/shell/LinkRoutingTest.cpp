#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString exampleLink = QStringLiteral("https://example.org/a?b=c#d");

BrowserTarget target(const QString &id, const QString &name, const QString &bundleID) {
    BrowserTarget t;
    t.id = id;
    t.name = name;
    t.browserBundleID = bundleID;
    return t;
}

const BrowserTarget chrome =
    target(QStringLiteral("CHROME"), QStringLiteral("Chrome"), QStringLiteral("com.google.Chrome"));
const BrowserTarget firefox = target(QStringLiteral("FIREFOX"), QStringLiteral("Firefox"),
                                     QStringLiteral("org.mozilla.firefox"));

AppConfig twoBrowsers() {
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {chrome, firefox};
    config.fallbackTargetID = chrome.id;
    return config;
}

AppConfig withRule(AppConfig config, const QString &pattern, const QString &targetID) {
    RoutingRule rule;
    rule.id = QStringLiteral("RULE-") + pattern.toUpper();
    rule.pattern = pattern;
    rule.targetID = targetID;
    config.rules.append(rule);
    return config;
}

// The real vorlotap on a private X server, beside two stand-in browsers, registered as the
// desktop's default browser of the temporary session.
class LinkRoutingTest : public ::testing::Test {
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

    // Whether a window of vorlotap (here: only ever the picker) is on screen.
    bool pickerShown() {
        const auto found = vorlotap->run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--classname"), QStringLiteral("vorlotap")});
        return found.finished && found.exitCode == 0;
    }

    XvfbServer xvfb;
    StandInBrowsers browsers;
    std::unique_ptr<VorlotapProcess> vorlotap;
};

TEST_F(LinkRoutingTest, ARuleSendsTheLinkStraightToItsBrowser) {
    startWith(withRule(twoBrowsers(), QStringLiteral("example.org"), firefox.id));

    // Once handed to a second `vorlotap`, once through the desktop's default browser.
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    const QString viaDesktop = QStringLiteral("https://www.example.org/via-xdg-open");
    const auto opened = vorlotap->run(QStringLiteral("xdg-open"), {viaDesktop});
    ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();

    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}},
                                           {QStringLiteral("firefox"), {viaDesktop}}};
    EXPECT_EQ(launchesAfter(2), expected);
    EXPECT_FALSE(pickerShown());
}

TEST_F(LinkRoutingTest, TheLinkThatStartsVorlotapIsRouted) {
    vorlotap->writeConfig(
        *withRule(twoBrowsers(), QStringLiteral("example.org"), chrome.id).encodedData());
    ASSERT_TRUE(vorlotap->start({exampleLink}));

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

TEST_F(LinkRoutingTest, ThePickerOpensTheTargetOfTheDigitKey) {
    startWith(twoBrowsers());

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return pickerShown(); }));
    EXPECT_TRUE(browsers.launches().isEmpty()) << "nothing opens before the choice";
    ASSERT_EQ(vorlotap->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("2")})
                  .exitCode,
              0);

    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    EXPECT_TRUE(waitUntil([&] { return !pickerShown(); }));
}

TEST_F(LinkRoutingTest, WhilePausedLinksGoToTheFallbackWithoutRules) {
    AppConfig config = withRule(twoBrowsers(), QStringLiteral("example.org"), firefox.id);
    config.pickerPaused = true;
    startWith(config);

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    EXPECT_FALSE(pickerShown());
}

TEST_F(LinkRoutingTest, ABrokenHandEditKeepsTheLastGoodConfiguration) {
    startWith(withRule(twoBrowsers(), QStringLiteral("example.org"), firefox.id));
    const QByteArray broken = "{ \"targets\": [ ";
    vorlotap->writeConfig(broken);
    ASSERT_TRUE(vorlotap->waitForLog(QStringLiteral("Config reload failed")));

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);

    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    EXPECT_EQ(vorlotap->readConfig(), broken) << "the user's file is left for them to fix";

    // Fixing the file puts the new configuration in force.
    vorlotap->writeConfig(
        *withRule(twoBrowsers(), QStringLiteral("example.org"), chrome.id).encodedData());
    ASSERT_TRUE(waitUntil([&] {
        browsers.clearLaunches();
        vorlotap->send({exampleLink});
        const auto launches = browsers.waitForLaunches(1);
        return !launches.isEmpty() && launches.first().desktopID == QStringLiteral("google-chrome");
    }));
}

} // namespace
