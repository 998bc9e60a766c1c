#include "RunningVorlotapTest.h"

#include <QFile>

// Browsers installed the ways Linux desktops install them: a distribution package beside a
// Flatpak, an entry kept out of menus, Snaps only.

namespace {

using namespace e2e;

class BrowserInstallsTest : public RunningVorlotapTest {};

TEST_F(BrowserInstallsTest, NativeAndFlatpakChromeLaunchTheNativeOneWithTheRulesProfile) {
    browsers.install(QStringLiteral("com.google.Chrome"));
    browsers.writeChromiumProfiles(QStringLiteral(".config/google-chrome"),
                                   {{QStringLiteral("Default"), QStringLiteral("Personal")},
                                    {QStringLiteral("Profile 1"), QStringLiteral("Work")}});
    browsers.writeChromiumProfiles(
        QStringLiteral(".var/app/com.google.Chrome/config/google-chrome"),
        {{QStringLiteral("Default"), QStringLiteral("Sandboxed")}});
    BrowserTarget work =
        browserTarget(QStringLiteral("CHROME-WORK"), QStringLiteral("Chrome — Work"),
                      QStringLiteral("com.google.Chrome"));
    work.kind = TargetKind::chromeProfile;
    work.profileDirectory = QStringLiteral("Profile 1");
    AppConfig config = twoBrowsers();
    config.targets.prepend(work);
    startWith(withRule(config, QStringLiteral("example.org"), work.id));

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);

    const QList<StandInLaunch> expected = {
        {QStringLiteral("google-chrome"),
         {QStringLiteral("--profile-directory=Profile 1"), exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

TEST_F(BrowserInstallsTest, AFirefoxKeptOutOfMenusOpensItsLinks) {
    browsers.install(QStringLiteral("firefox"), {.noDisplay = true});
    startWith(withRule(twoBrowsers(), QStringLiteral("example.org"), firefox.id));

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);

    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

TEST_F(BrowserInstallsTest, SnapBrowsersAndTheirProfilesAreDetectedOnAFreshStart) {
    browsers.uninstall(QStringLiteral("google-chrome"));
    browsers.uninstall(QStringLiteral("firefox"));
    browsers.install(QStringLiteral("brave_brave"), {.snap = true});
    browsers.install(QStringLiteral("chromium_chromium"), {.snap = true});
    browsers.writeChromiumProfiles(QStringLiteral("snap/chromium/common/chromium"),
                                   {{QStringLiteral("Default"), QStringLiteral("Personal")},
                                    {QStringLiteral("Profile 1"), QStringLiteral("Work")}});

    ASSERT_TRUE(vorlotap->start());
    ASSERT_TRUE(vorlotap->waitUntilReady());
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(vorlotap->configPath()); }));

    const auto fresh = AppConfig::decode(vorlotap->readConfig());
    ASSERT_TRUE(fresh.config);
    QStringList detected;
    for (const BrowserTarget &target : fresh.config->targets)
        detected << target.name + QStringLiteral(" / ") + target.profileDirectory.value_or("-");
    EXPECT_EQ(detected.join(QStringLiteral("\n")).toStdString(),
              "Brave Browser / -\n"
              "Brave Browser Incognito / -\n"
              "Chromium — Personal / Default\n"
              "Chromium — Personal Incognito / Default\n"
              "Chromium — Work / Profile 1\n"
              "Chromium — Work Incognito / Profile 1");

    // The Snap's own Exec line runs, with the profile of the chosen target.
    ASSERT_EQ(vorlotap->stop(), 0);
    startWith(withRule(*fresh.config, QStringLiteral("example.org"), fresh.config->targets[4].id));
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    const QList<StandInLaunch> expected = {
        {QStringLiteral("chromium_chromium"),
         {QStringLiteral("--profile-directory=Profile 1"), exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

} // namespace
