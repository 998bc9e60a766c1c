#include "links/BrowserLauncher.h"
#include "model/BrowserCatalog.h"
#include "model/KnownBrowser.h"
#include "platform/linux/GLibProcessLauncher.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "platform/linux/GioWorkspace.h"
#include "platform/linux/X11UserTime.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeScriptRunner.h"
#include "support/LogCapture.h"
#include "support/StandInBrowsers.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A link a shell would mangle; every browser must receive it as one argument, unchanged.
const QString linkText = QStringLiteral("https://example.org/a b?q=\"$(id)\"&x=`y`;z='w'");

// The real launcher wired to the real desktop services, inside the stand-in browsers' desktop.
class RealDesktop {
public:
    BrowserLauncher::Services services() {
        return {applications,
                [this](const QString &folder, const QString &bundleID) {
                    return catalog.profileDirectoryExists(folder, bundleID);
                },
                [this] {
                    QStringList bundleIDs;
                    for (const KnownBrowser &browser : KnownBrowser::installed(catalog))
                        bundleIDs.append(browser.bundleID());
                    return bundleIDs;
                },
                [this] { return previousDefaultBrowser; },
                processes,
                workspace,
                safariPrivate,
                LoopGuard(QStringLiteral("vorlotap"), QCoreApplication::applicationFilePath()),
                [this] { return fallbackTarget; }};
    }

    StandInBrowsers browsers;
    GioApplicationDirectory applications;
    BrowserCatalog catalog{applications};
    X11UserTime userTime;
    // A failing stand-in exits at once; the long window keeps a loaded machine from missing it.
    GLibProcessLauncher processes{&userTime, std::chrono::milliseconds(patientTimeoutMs)};
    GioWorkspace workspace{&userTime, nullptr, std::chrono::milliseconds(patientTimeoutMs)};
    FakeScriptRunner scripts;
    FakeAccessibilityAccess accessibility;
    FakeAlertPresenter alerts;
    SafariPrivateOpener safariPrivate{scripts, accessibility, alerts};
    QString previousDefaultBrowser;
    std::optional<BrowserTarget> fallbackTarget;
    BrowserLauncher launcher{services()};
};

BrowserTarget target(const QString &bundleID, TargetKind kind = TargetKind::browser,
                     std::optional<QString> profile = std::nullopt, bool opensPrivately = false) {
    BrowserTarget result;
    result.id = QStringLiteral("6F1D2C1E-5B7A-4C55-9E39-0B8D8E7A1F00");
    result.name = bundleID;
    result.browserBundleID = bundleID;
    result.kind = kind;
    result.profileDirectory = std::move(profile);
    result.opensPrivately = opensPrivately;
    return result;
}

struct LaunchCase {
    const char *what;
    BrowserTarget target;
    std::function<void(RealDesktop &)> arrange;
    QList<StandInLaunch> expected;
};

void PrintTo(const LaunchCase &c, std::ostream *os) {
    *os << c.what;
}

class StandInLaunchTest : public testing::TestWithParam<LaunchCase> {};

TEST_P(StandInLaunchTest, TheBrowserGetsExactlyTheseArguments) {
    const LaunchCase &c = GetParam();
    RealDesktop desktop;
    c.arrange(desktop);
    const std::optional<Link> link = Link::parse(linkText);
    ASSERT_TRUE(link);

    desktop.launcher.open(*link, c.target);

    desktop.browsers.waitForLaunches(int(c.expected.size()));
    // A launch that should not happen would come about as fast as the expected ones.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(desktop.browsers.launches(), c.expected);
}

const QList<StandInProfile> chromeProfiles = {{"Default", "Person 1"}, {"Profile 1", "Work"}};

// Both ways of starting a browser (its desktop entry, or its command with a profile) hand it
// the time of the input that chose it, so the window manager lets its window come to the front.
TEST(StandInStartupIdTest, ABrowserStartedAfterTheUsersInputIsGivenItsTime) {
    const std::pair<const char *, BrowserTarget> targets[] = {
        {"desktop entry", target("org.mozilla.firefox")},
        {"command with a profile",
         target("com.google.Chrome", TargetKind::chromeProfile, "Profile 1")},
    };
    const std::optional<Link> link = Link::parse(linkText);
    ASSERT_TRUE(link);
    for (const auto &[how, browser] : targets) {
        RealDesktop desktop;
        desktop.browsers.install("firefox");
        desktop.browsers.install("google-chrome");
        desktop.browsers.writeChromiumProfiles(".config/google-chrome", chromeProfiles);

        desktop.launcher.open(*link, browser);
        desktop.userTime.noteInput(4242);
        desktop.launcher.open(*link, browser);
        desktop.userTime.noteInput(5000);
        desktop.launcher.open(*link, browser);

        ASSERT_EQ(desktop.browsers.waitForLaunches(3).size(), 3) << how;
        const QStringList ids = desktop.browsers.startupIds();
        ASSERT_EQ(ids.size(), 3) << how;
        QStringList started = ids;
        started.sort(); // launches may finish recording in any order
        EXPECT_EQ(started.first(), QString()) << how << ": no input yet, no id";
        const QRegularExpression form(QStringLiteral("^vorlotap-\\d+-.+-\\d+_TIME(\\d+)$"));
        QStringList times;
        for (const QString &id : started.mid(1)) {
            const QRegularExpressionMatch match = form.match(id);
            EXPECT_TRUE(match.hasMatch()) << how << ": " << id.toStdString();
            times.append(match.captured(1));
        }
        times.sort();
        EXPECT_EQ(times, QStringList({"4242", "5000"})) << how;
    }
}

// Where the fallback chain fails, with browsers that exit 1 at once: each failure moves the link to
// the next step, no program runs twice for it, and only a chain that fails to its end loses it.
struct ChainFailureCase {
    const char *failing; // where the chain fails
    BrowserTarget target;
    QStringList exitingWithOne; // desktop ids of the stand-ins that fail
    QList<StandInLaunch> ran;
    bool opened;
};

void PrintTo(const ChainFailureCase &c, std::ostream *os) {
    *os << c.failing;
}

class FallbackChainOnStandInsTest : public testing::TestWithParam<ChainFailureCase> {};

TEST_P(FallbackChainOnStandInsTest, EachFailureMovesTheLinkOnUntilABrowserOpensIt) {
    const ChainFailureCase &c = GetParam();
    LogCapture log;
    RealDesktop desktop;
    for (const char *desktopID : {"google-chrome", "firefox", "brave-browser"})
        desktop.browsers.install(desktopID);
    desktop.browsers.writeChromiumProfiles(".config/google-chrome", chromeProfiles);
    for (const QString &desktopID : c.exitingWithOne)
        desktop.browsers.setExitCode(desktopID, 1);
    desktop.fallbackTarget = target("org.mozilla.firefox");
    desktop.fallbackTarget->id = QStringLiteral("6F1D2C1E-5B7A-4C55-9E39-0B8D8E7A1F01");
    desktop.previousDefaultBrowser = QStringLiteral("brave-browser");
    const std::optional<Link> link = Link::parse(linkText);
    ASSERT_TRUE(link);
    const auto lost = [&log] {
        return log.contains(QStringLiteral("open"), QStringLiteral("No browser available"));
    };

    desktop.launcher.open(*link, c.target);

    if (c.opened)
        desktop.browsers.waitForLaunches(int(c.ran.size()));
    else
        EXPECT_TRUE(waitUntil(lost)) << "the lost link is logged";
    EXPECT_EQ(desktop.browsers.launches(), c.ran);
    EXPECT_EQ(lost(), !c.opened);
}

const BrowserTarget chromeWithProfile =
    target("com.google.Chrome", TargetKind::chromeProfile, "Profile 1");

INSTANTIATE_TEST_SUITE_P(
    WhereItFails, FallbackChainOnStandInsTest,
    testing::Values(
        ChainFailureCase{"profile launch: the fallback target, not the same browser again",
                         chromeWithProfile,
                         {"google-chrome"},
                         {{"google-chrome", {"--profile-directory=Profile 1", linkText}},
                          {"firefox", {linkText}}},
                         true},
        ChainFailureCase{"plain launch: the fallback target",
                         target("com.google.Chrome"),
                         {"google-chrome"},
                         {{"google-chrome", {linkText}}, {"firefox", {linkText}}},
                         true},
        ChainFailureCase{"fallback target: the safe fallback browser",
                         chromeWithProfile,
                         {"google-chrome", "firefox"},
                         {{"google-chrome", {"--profile-directory=Profile 1", linkText}},
                          {"firefox", {linkText}},
                          {"brave-browser", {linkText}}},
                         true},
        ChainFailureCase{
            "safe fallback browser: the link is lost, and said to be",
            target("com.google.Chrome"),
            {"google-chrome", "firefox", "brave-browser"},
            {{"google-chrome", {linkText}}, {"firefox", {linkText}}, {"brave-browser", {linkText}}},
            false}),
    [](const testing::TestParamInfo<ChainFailureCase> &info) {
        return "Case" + std::to_string(info.index);
    });

INSTANTIATE_TEST_SUITE_P(
    Targets, StandInLaunchTest,
    testing::Values(
        LaunchCase{"Chrome with a profile",
                   target("com.google.Chrome", TargetKind::chromeProfile, "Profile 1"),
                   [](RealDesktop &d) {
                       d.browsers.install("google-chrome");
                       d.browsers.writeChromiumProfiles(".config/google-chrome", chromeProfiles);
                   },
                   {{"google-chrome", {"--profile-directory=Profile 1", linkText}}}},
        LaunchCase{
            "Flatpak Chrome with a profile",
            target("com.google.Chrome", TargetKind::chromeProfile, "Default"),
            [](RealDesktop &d) {
                d.browsers.install("com.google.Chrome");
                d.browsers.writeChromiumProfiles(".var/app/com.google.Chrome/config/google-chrome",
                                                 chromeProfiles);
            },
            {{"com.google.Chrome",
              {"run", "--branch=stable", "--arch=x86_64", "--command=chrome", "--file-forwarding",
               "com.google.Chrome", "--profile-directory=Default", "@@u", linkText, "@@"}}}},
        LaunchCase{
            "Edge InPrivate with a profile",
            target("com.microsoft.edgemac", TargetKind::edgeProfile, "Profile 2", true),
            [](RealDesktop &d) {
                d.browsers.install("microsoft-edge");
                d.browsers.writeChromiumProfiles(".config/microsoft-edge", {{"Profile 2", "Home"}});
            },
            {{"microsoft-edge", {"--profile-directory=Profile 2", "--inprivate", linkText}}}},
        LaunchCase{"Firefox private",
                   target("org.mozilla.firefox", TargetKind::browser, {}, true),
                   [](RealDesktop &d) { d.browsers.install("firefox-esr"); },
                   {{"firefox-esr", {"--private-window", linkText}}}},
        LaunchCase{"Brave private with a deleted profile runs without it",
                   target("com.brave.Browser", TargetKind::braveProfile, "Profile 3", true),
                   [](RealDesktop &d) {
                       d.browsers.install("brave-browser");
                       d.browsers.writeChromiumProfiles(".config/BraveSoftware/Brave-Browser",
                                                        {{"Default", "Me"}});
                   },
                   {{"brave-browser", {"--incognito", linkText}}}},
        LaunchCase{"Brave with a deleted profile opens with the browser alone",
                   target("com.brave.Browser", TargetKind::braveProfile, "Profile 3"),
                   [](RealDesktop &d) {
                       d.browsers.install("brave-browser");
                       d.browsers.writeChromiumProfiles(".config/BraveSoftware/Brave-Browser",
                                                        {{"Default", "Me"}});
                   },
                   {{"brave-browser", {linkText}}}},
        LaunchCase{"a plain Firefox target",
                   target("org.mozilla.firefox"),
                   [](RealDesktop &d) { d.browsers.install("firefox"); },
                   {{"firefox", {linkText}}}},
        LaunchCase{"a private Safari target opens in the fallback browser's private window",
                   target("com.apple.Safari", TargetKind::browser, {}, true),
                   [](RealDesktop &d) {
                       d.browsers.install("google-chrome");
                       d.browsers.install("firefox-esr");
                       d.previousDefaultBrowser = "firefox-esr";
                   },
                   {{"firefox-esr", {"--private-window", linkText}}}},
        LaunchCase{"a private Safari target is refused when the fallback browser has no private "
                   "mode",
                   target("com.apple.Safari", TargetKind::browser, {}, true),
                   [](RealDesktop &d) {
                       d.browsers.install("arc");
                       d.browsers.install("google-chrome");
                       d.previousDefaultBrowser = "arc";
                   },
                   {}},
        LaunchCase{"a missing browser goes to the previous default browser",
                   target("com.microsoft.edgemac"),
                   [](RealDesktop &d) {
                       d.browsers.install("firefox");
                       d.browsers.install("google-chrome");
                       d.previousDefaultBrowser = "firefox";
                   },
                   {{"firefox", {linkText}}}},
        LaunchCase{"a missing browser goes to the first known browser in catalog order",
                   target("com.microsoft.edgemac", TargetKind::edgeProfile, "Default"),
                   [](RealDesktop &d) {
                       d.browsers.install("firefox");
                       d.browsers.install("brave-browser");
                   },
                   {{"brave-browser", {linkText}}}},
        LaunchCase{"never Vorlotap, however it is named or set as default",
                   target("VORLOTAP"),
                   [](RealDesktop &d) {
                       d.browsers.install("vorlotap");
                       d.previousDefaultBrowser = "Vorlotap";
                       QFile mimeapps(d.browsers.configHome() + "/mimeapps.list");
                       ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
                       mimeapps.write("[Default Applications]\n"
                                      "x-scheme-handler/https=vorlotap.desktop\n");
                       mimeapps.close();
                       // Make sure the system's handler that gets refused really is us.
                       ASSERT_TRUE(waitUntil([&d] {
                           const auto handler = d.workspace.defaultApplication("https");
                           return handler && handler->bundleID == "vorlotap";
                       }));
                   },
                   {}}),
    [](const testing::TestParamInfo<LaunchCase> &info) {
        return "Case" + std::to_string(info.index);
    });

} // namespace
