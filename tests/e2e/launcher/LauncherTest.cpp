#include "model/AppConfig.h"
#include "platform/UserDefaults.h"
#include "support/StandInBrowsers.h"
#include "support/VorlotapProcess.h"
#include "support/WaitUntil.h"
#include "support/XvfbServer.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The `vorlotap` executable that desktop entries run: a small hand-off client that loads the
// application library only in the process that becomes the instance.

namespace {

using ::testing::HasSubstr;

// Links to rule.example open in Firefox.
AppConfig firefoxRule() {
    BrowserTarget firefox;
    firefox.id = QStringLiteral("FIREFOX");
    firefox.name = QStringLiteral("Firefox");
    firefox.browserBundleID = QStringLiteral("org.mozilla.firefox");
    RoutingRule rule;
    rule.id = QStringLiteral("RULE");
    rule.pattern = QStringLiteral("rule.example");
    rule.targetID = firefox.id;
    AppConfig config = AppConfig::defaultConfig();
    config.targets = {firefox};
    config.fallbackTargetID = firefox.id;
    config.rules = {rule};
    return config;
}

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        ASSERT_TRUE(elsewhere.isValid());
        browsers.install(QStringLiteral("firefox"));
    }

    // Vorlotap run as `executable`, ready to route rule.example.
    std::unique_ptr<VorlotapProcess> vorlotapAt(const QString &executable) {
        auto vorlotap =
            std::make_unique<VorlotapProcess>(xvfb.display(), browsers.environment(), executable);
        vorlotap->setUserDefault(UserDefaults::hasCompletedFirstRunKey, true);
        vorlotap->writeConfig(*firefoxRule().encodedData());
        return vorlotap;
    }

    XvfbServer xvfb;
    StandInBrowsers browsers;
    QTemporaryDir elsewhere; // a folder without the application library
};

TEST_F(LauncherTest, RunThroughALinkInAnotherFolderItFindsItsLibraryAndHandsOff) {
    // Packages and users often run it through a link (e.g. /usr/bin/vorlotap).
    const QString link = elsewhere.filePath(QStringLiteral("vorlotap"));
    ASSERT_TRUE(QFile::link(QStringLiteral(VORLOTAP_BINARY), link));
    const auto vorlotap = vorlotapAt(link);

    ASSERT_TRUE(vorlotap->start({QStringLiteral("https://rule.example/first")}));
    ASSERT_TRUE(vorlotap->waitUntilReady()) << vorlotap->log().toStdString();
    const VorlotapProcess::Result later =
        vorlotap->send({QStringLiteral("https://rule.example/second")});
    EXPECT_EQ(later.exitCode, 0) << later.output.toStdString();

    QList<StandInLaunch> launches = browsers.waitForLaunches(2);
    std::sort(launches.begin(), launches.end(),
              [](const auto &a, const auto &b) { return a.arguments < b.arguments; });
    EXPECT_EQ(launches,
              (QList<StandInLaunch>{
                  {QStringLiteral("firefox"), {QStringLiteral("https://rule.example/first")}},
                  {QStringLiteral("firefox"), {QStringLiteral("https://rule.example/second")}}}));
}

TEST_F(LauncherTest, WithoutItsLibraryTheFirstLaunchFailsWithAClearError) {
    const QString lonely = elsewhere.filePath(QStringLiteral("vorlotap"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORLOTAP_BINARY), lonely));
    const auto vorlotap = vorlotapAt(lonely);

    const VorlotapProcess::Result launch =
        vorlotap->send({QStringLiteral("https://rule.example/")});
    ASSERT_TRUE(launch.finished);
    EXPECT_EQ(launch.exitCode, 1);
    EXPECT_THAT(launch.output.toStdString(), HasSubstr("vorlotap: cannot load the application"));
    EXPECT_THAT(launch.output.toStdString(), HasSubstr("libvorlotap-app.so is missing"));
    EXPECT_TRUE(browsers.launches().isEmpty());
}

TEST(LauncherLibraries, TheHandOffClientLoadsNoGuiLibraryBeforeMain) {
    // What the dynamic loader maps before main(), as ldd lists it: every later `vorlotap LINK`
    // pays for these.
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(QStringLiteral(VORLOTAP_BINARY), {});
    ASSERT_TRUE(loader.waitForFinished(patientTimeoutMs));
    const QString loaded = QString::fromLocal8Bit(loader.readAllStandardOutput());
    ASSERT_TRUE(loaded.contains(QStringLiteral("libc.so"))) << loaded.toStdString();

    for (const char *heavy : {"libQt6Gui", "libQt6Widgets", "libQt6DBus", "libQt6Network",
                              "libgio-2.0", "libX11", "libvorlotap-app"})
        EXPECT_FALSE(loaded.contains(QLatin1String(heavy))) << heavy << " in\n"
                                                            << loaded.toStdString();
}

// Asked about itself, or misused, `vorlotap` answers and ends: nothing is taken as a link, no
// instance starts, and misuse ends with status 2.
TEST_F(LauncherTest, ItAnswersForItselfAndRefusesMisuseWithoutStarting) {
    const struct {
        QStringList arguments;
        int exitCode;
        const char *said; // standard output for answers, standard error for misuse
    } cases[] = {
        {{"--help"}, 0, "Usage: vorlotap"},
        {{"-h"}, 0, "Usage: vorlotap"},
        {{"--version"}, 0, "vorlotap " VORLOTAP_VERSION "\n"},
        {{"--text", "https://x.test/"}, 2, "--text reads the text from standard input"},
        {{"--bogus"}, 2, "unknown option --bogus"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        QProcess vorlotap;
        vorlotap.setProcessEnvironment(browsers.environment());
        vorlotap.start(QStringLiteral(VORLOTAP_BINARY), c.arguments);
        vorlotap.closeWriteChannel();
        const bool ended = vorlotap.waitForFinished(patientTimeoutMs);
        if (!ended) {
            vorlotap.kill();
            vorlotap.waitForFinished();
        }
        ASSERT_TRUE(ended) << "it started an instance";
        EXPECT_EQ(vorlotap.exitCode(), c.exitCode);
        const QByteArray said =
            c.exitCode == 0 ? vorlotap.readAllStandardOutput() : vorlotap.readAllStandardError();
        EXPECT_THAT(said.toStdString(), HasSubstr(c.said));
    }
    EXPECT_TRUE(browsers.launches().isEmpty());
}

} // namespace
