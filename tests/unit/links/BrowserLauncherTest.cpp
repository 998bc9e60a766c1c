#include "links/BrowserLauncher.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "platform/testing/FakeProcessLauncher.h"
#include "platform/testing/FakeScriptRunner.h"
#include "platform/testing/FakeWorkspace.h"
#include "platform/testing/ManualClock.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QMap>
#include <gtest/gtest.h>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString edge = QStringLiteral("com.microsoft.edgemac");
const QString firefox = QStringLiteral("org.mozilla.firefox");
const QString safari = QStringLiteral("com.apple.Safari");
const QString plain = QStringLiteral("org.example.PlainBrowser"); // no private launch path
const QString arc = QStringLiteral("company.thebrowser.Browser"); // a Mac browser: no flag here
const QString tor = QStringLiteral("torbrowser");                 // always private
const QString handler = QStringLiteral("org.example.Handler");

// A link a shell would mangle in every way; it must arrive as one argument, unchanged.
const Link link{QStringLiteral("https://example.org/a b?q=\"$(id)\"&x=`y`"),
                QStringLiteral("https"),
                QStringLiteral("example.org"),
                QStringLiteral("example.org"),
                QStringLiteral("/a b"),
                {},
                {}};

const LaunchFailure exitedNonZero{LaunchFailure::Reason::exitedNonZero, 1, {}};
const LaunchFailure couldNotStart{LaunchFailure::Reason::couldNotStart, 0, "No such file"};

// What is true of the desktop when a link is opened.
struct Facts {
    QStringList installed = {chrome, edge, firefox, plain};
    QStringList missingProfiles;
    QStringList failingLaunches;                 // programs whose every launch fails...
    LaunchFailure launchFailure = exitedNonZero; // ...in this way
    QStringList failingWorkspaceApps;
    QString previousDefault = firefox;
    QStringList installedKnownBrowsers = {chrome, firefox};
    std::optional<QString> defaultHandler;
    QStringList otherHttpsHandlers; // also declare https, after the default
    QMap<QString, QString> execs;   // Exec lines other than "<id> %U"
    std::optional<BrowserTarget> fallbackTarget;
};

// Everything that came out of one open.
struct Outcome {
    QList<QStringList> commands;
    QList<FakeWorkspace::Opening> openings;
    int beeps = 0;
    int alerts = 0;

    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &outcome, std::ostream *os) {
    *os << "commands:";
    for (const QStringList &command : outcome.commands)
        *os << " [" << qPrintable(command.join(QLatin1Char('|'))) << "]";
    *os << " openings:";
    for (const FakeWorkspace::Opening &opening : outcome.openings)
        *os << " " << qPrintable(opening.bundleID) << (opening.link == link.text ? "" : "(link!)");
    *os << " beeps: " << outcome.beeps << " alerts: " << outcome.alerts;
}

class Desktop {
public:
    explicit Desktop(const Facts &facts) : m_facts(facts) {
        for (const QString &bundleID : facts.installed)
            install(bundleID);
        if (facts.defaultHandler)
            workspace.setDefaultApplication(QStringLiteral("https"),
                                            install(*facts.defaultHandler));
        for (const QString &bundleID : facts.otherHttpsHandlers)
            workspace.registerApplication(QStringLiteral("https"), install(bundleID));
        for (const QString &bundleID : facts.failingWorkspaceApps)
            workspace.failOpeningWith(bundleID, QStringLiteral("it refused"));
    }

    Outcome open(const BrowserTarget &target) {
        launcher.open(link, target);
        // Each failure may start the next launch, which may fail in its turn.
        for (qsizetype i = 0; i < processes.commands().size(); ++i) {
            if (m_facts.failingLaunches.contains(processes.commands().at(i).first()))
                processes.fail(m_facts.launchFailure, i);
        }
        return outcome();
    }

    ApplicationInfo install(const QString &bundleID) {
        return applications.install(bundleID, {{}, {}, {}, {}, m_facts.execs.value(bundleID)});
    }

    Outcome outcome() const {
        return {processes.commands(), workspace.openings(), workspace.beeps(),
                int(alerts.shown.size())};
    }

    FakeApplicationDirectory applications;
    FakeProcessLauncher processes;
    FakeWorkspace workspace;
    FakeScriptRunner scripts;
    FakeAccessibilityAccess accessibility;
    FakeAlertPresenter alerts;
    SafariPrivateOpener safariPrivate{scripts, accessibility, alerts};
    ManualClock clock;

private:
    Facts m_facts;

public:
    BrowserLauncher launcher{BrowserLauncher::Services{
        applications,
        [this](const QString &folder, const QString &) {
            return !m_facts.missingProfiles.contains(folder);
        },
        [this] { return m_facts.installedKnownBrowsers; },
        [this] { return m_facts.previousDefault; },
        processes,
        workspace,
        safariPrivate,
        LoopGuard(QStringLiteral("vorlotap"), QCoreApplication::applicationFilePath()),
        [this] { return m_facts.fallbackTarget; },
        &clock,
    }};
};

BrowserTarget target(const QString &bundleID, std::optional<QString> profile = std::nullopt,
                     bool opensPrivately = false, const QString &id = QStringLiteral("T")) {
    BrowserTarget result;
    result.id = id;
    result.name = bundleID;
    result.browserBundleID = bundleID;
    result.kind = profile ? TargetKind::chromeProfile : TargetKind::browser;
    result.profileDirectory = profile;
    result.opensPrivately = opensPrivately;
    return result;
}

BrowserTarget privateTarget(const QString &bundleID, std::optional<QString> profile = {}) {
    return target(bundleID, profile, true);
}

// The configuration's fallback target: another target than the one a link is sent to.
BrowserTarget fallbackTarget(const QString &bundleID, std::optional<QString> profile = {}) {
    return target(bundleID, profile, false, QStringLiteral("F"));
}

QStringList launched(const QString &bundleID, QStringList options) {
    return QStringList{bundleID} << options << link.text;
}

FakeWorkspace::Opening openedIn(const QString &bundleID) {
    return {link.text, bundleID};
}

struct ChainCase {
    const char *row;
    BrowserTarget target;
    Facts facts;
    Outcome expected;
    const char *logged = nullptr; // a fragment of what the "open" category must say
};

void PrintTo(const ChainCase &c, std::ostream *os) {
    *os << c.row;
}

class FallbackChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(FallbackChainTest, EndsWhereTheChainSays) {
    const ChainCase &c = GetParam();
    LogCapture log;
    Desktop desktop(c.facts);
    EXPECT_EQ(desktop.open(c.target), c.expected) << c.row;
    if (c.logged) {
        EXPECT_TRUE(log.contains(QStringLiteral("open"), QString::fromUtf8(c.logged))) << c.row;
    }
    for (const LogCapture::Message &message : log.all()) {
        EXPECT_FALSE(message.text.contains(QStringLiteral("example.org"))) << c.row;
        // Only the end of the chain, with no browser left to take the link, is a fault.
        if (message.category == QLatin1String("open")) {
            const bool fault = message.text.startsWith(QLatin1String("No browser available")) ||
                               message.text.startsWith(QLatin1String("No private window"));
            EXPECT_EQ(message.type, fault ? QtCriticalMsg : QtWarningMsg)
                << c.row << ": " << message.text.toStdString();
        }
    }
}

Facts with(auto change) {
    Facts facts;
    change(facts);
    return facts;
}

const Facts usual;

INSTANTIATE_TEST_SUITE_P(
    Rows, FallbackChainTest,
    testing::Values(
        // Dispatch.
        ChainCase{"plain target opens through the workspace",
                  target(firefox),
                  usual,
                  {{}, {openedIn(firefox)}}},
        ChainCase{"profile target launches with its profile",
                  target(chrome, " Profile 1 "),
                  usual,
                  {{launched(chrome, {"--profile-directory=Profile 1"})}, {}}},
        ChainCase{"blank profile folder opens through the workspace",
                  target(chrome, "  "),
                  usual,
                  {{}, {openedIn(chrome)}}},
        ChainCase{"private target launches with its flag and profile",
                  privateTarget(edge, "Profile 2"),
                  usual,
                  {{launched(edge, {"--profile-directory=Profile 2", "--inprivate"})}, {}}},
        ChainCase{"private target without profile",
                  privateTarget(firefox),
                  usual,
                  {{launched(firefox, {"--private-window"})}, {}}},

        // Private targets.
        ChainCase{"private, browser missing: the fallback browser's private window",
                  privateTarget(edge, "Profile 2"),
                  with([](Facts &f) { f.installed = {firefox}; }),
                  {{launched(firefox, {"--private-window"})}, {}},
                  "Browser com.microsoft.edgemac not found; opening a private window of "
                  "org.mozilla.firefox instead"},
        ChainCase{"private, browser missing, fallback browser without a private mode: refused",
                  privateTarget(edge),
                  with([](Facts &f) {
                      f.installed = {plain};
                      f.previousDefault = plain;
                  }),
                  {{}, {}, 1},
                  "Browser com.microsoft.edgemac not found, and no fallback browser has a private "
                  "mode"},
        ChainCase{"private, browser missing, the stand-in's private window fails: refused",
                  privateTarget(edge),
                  with([](Facts &f) {
                      f.installed = {firefox, chrome};
                      f.failingLaunches = {firefox};
                      f.fallbackTarget = fallbackTarget(chrome);
                  }),
                  {{launched(firefox, {"--private-window"})}, {}, 1},
                  "No private window could open <private>"},
        ChainCase{"private, profile missing: launch again without it",
                  privateTarget(chrome, "Gone"),
                  with([](Facts &f) { f.missingProfiles = {"Gone"}; }),
                  {{launched(chrome, {"--incognito"})}, {}},
                  "Profile Gone is missing; opening without a profile"},
        ChainCase{"private, launch exits non-zero: beep",
                  privateTarget(chrome),
                  with([](Facts &f) {
                      f.failingLaunches = {chrome};
                      f.fallbackTarget = fallbackTarget(firefox);
                  }),
                  {{launched(chrome, {"--incognito"})}, {}, 1},
                  "No private window could open <private>"},
        ChainCase{"private, launch cannot start: beep",
                  privateTarget(chrome),
                  with([](Facts &f) {
                      f.failingLaunches = {chrome};
                      f.launchFailure = couldNotStart;
                  }),
                  {{launched(chrome, {"--incognito"})}, {}, 1},
                  "Could not run com.google.Chrome: No such file"},
        ChainCase{"private Safari, script fails: alert only",
                  privateTarget(safari),
                  with([](Facts &f) { f.installed << safari; }),
                  {{}, {}, 0, 1}},
        ChainCase{"private Safari not installed: the fallback browser's private window",
                  privateTarget(safari),
                  usual,
                  {{launched(firefox, {"--private-window"})}, {}},
                  "Browser com.apple.Safari not found; opening a private window of "
                  "org.mozilla.firefox instead"},
        ChainCase{"private Safari, fallback browser without a private mode: refused",
                  privateTarget(safari),
                  with([](Facts &f) { f.previousDefault = plain; }),
                  {{}, {}, 1},
                  "Browser com.apple.Safari not found, and no fallback browser has a private "
                  "mode"},
        ChainCase{"private Safari, the fallback browser's private window fails: refused",
                  privateTarget(safari),
                  with([](Facts &f) {
                      f.failingLaunches = {firefox};
                      f.fallbackTarget = fallbackTarget(chrome);
                  }),
                  {{launched(firefox, {"--private-window"})}, {}, 1}},
        ChainCase{"private, missing browser without a private mode: the fallback's private window",
                  privateTarget(arc),
                  usual,
                  {{launched(firefox, {"--private-window"})}, {}},
                  "Browser company.thebrowser.Browser not found; opening a private window of "
                  "org.mozilla.firefox instead"},
        ChainCase{"private, missing browser without a private mode, fallback has none: refused",
                  privateTarget(arc),
                  with([](Facts &f) { f.previousDefault = plain; }),
                  {{}, {}, 1},
                  "Browser company.thebrowser.Browser not found, and no fallback browser has a "
                  "private mode"},
        ChainCase{"private, our own id: the fallback's private window",
                  privateTarget("Vorlotap"),
                  with([](Facts &f) { f.installed << "vorlotap"; }),
                  {{launched(firefox, {"--private-window"})}, {}}},
        ChainCase{"private, fallback browser known by its desktop id only",
                  privateTarget(arc),
                  with([](Facts &f) {
                      f.installed = {"librewolf"};
                      f.previousDefault = "librewolf";
                      f.installedKnownBrowsers = {};
                  }),
                  {{launched("librewolf", {"--private-window"})}, {}},
                  "opening a private window of librewolf instead"},
        ChainCase{"private, fallback browser always private: launched as it is",
                  privateTarget(arc),
                  with([](Facts &f) {
                      f.installed = {tor};
                      f.previousDefault = tor;
                  }),
                  {{launched(tor, {})}, {}}},
        ChainCase{"private target by desktop id: that browser's flag",
                  privateTarget("firefox"),
                  with([](Facts &f) { f.installed << "firefox"; }),
                  {{launched("firefox", {"--private-window"})}, {}}},
        ChainCase{"private target by a Flatpak's id: that browser's flag",
                  privateTarget("org.gnome.Epiphany"),
                  with([](Facts &f) { f.installed << "org.gnome.Epiphany"; }),
                  {{launched("org.gnome.Epiphany", {"--incognito-mode"})}, {}}},
        ChainCase{"private, always-private browser: launched as it is",
                  privateTarget(tor),
                  with([](Facts &f) { f.installed << tor; }),
                  {{launched(tor, {})}, {}}},
        ChainCase{"private, always-private browser fails: beep, never a normal window",
                  privateTarget(tor),
                  with([](Facts &f) {
                      f.installed << tor;
                      f.failingLaunches = {tor};
                      f.fallbackTarget = fallbackTarget(chrome);
                  }),
                  {{launched(tor, {})}, {}, 1}},
        ChainCase{"private, no private path: normal window",
                  privateTarget(plain),
                  usual,
                  {{}, {openedIn(plain)}},
                  "No private launch path for org.example.PlainBrowser"},

        // Profile targets.
        ChainCase{"profile, browser missing: safe fallback",
                  target(chrome, "Default"),
                  with([](Facts &f) { f.installed = {firefox}; }),
                  {{}, {openedIn(firefox)}}},
        ChainCase{"profile, profile missing: workspace with the browser",
                  target(chrome, "Gone"),
                  with([](Facts &f) { f.missingProfiles = {"Gone"}; }),
                  {{}, {openedIn(chrome)}}},
        ChainCase{"profile, launch exits non-zero: not run again, safe fallback",
                  target(chrome, "Default"),
                  with([](Facts &f) { f.failingLaunches = {chrome}; }),
                  {{launched(chrome, {"--profile-directory=Default"})}, {openedIn(firefox)}},
                  "com.google.Chrome already failed for this link; skipping it"},
        ChainCase{"profile, the entry takes files only: not run, safe fallback",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.execs = {{chrome, "chrome %F"}};
                  }),
                  {{}, {openedIn(firefox)}},
                  "Could not run /fake/applications/com.google.Chrome.desktop: its Exec line takes "
                  "no link"},
        ChainCase{"profile, the entry takes no argument: not run, safe fallback",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.execs = {{chrome, "chrome --new-window"}};
                  }),
                  {{}, {openedIn(firefox)}},
                  "Could not run /fake/applications/com.google.Chrome.desktop: its Exec line takes "
                  "no link"},
        ChainCase{"profile, launch cannot start: not run again, safe fallback",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.failingLaunches = {chrome};
                      f.launchFailure = couldNotStart;
                  }),
                  {{launched(chrome, {"--profile-directory=Default"})}, {openedIn(firefox)}}},

        // The fallback target, between the link's own browser and the safe fallback.
        ChainCase{"profile launch fails: the fallback target",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.failingLaunches = {chrome};
                      f.fallbackTarget = fallbackTarget(edge);
                  }),
                  {{launched(chrome, {"--profile-directory=Default"})}, {openedIn(edge)}},
                  "Falling back to the target com.microsoft.edgemac"},
        ChainCase{"workspace open fails: the fallback target with its profile",
                  target(firefox),
                  with([](Facts &f) {
                      f.failingWorkspaceApps = {firefox};
                      f.fallbackTarget = fallbackTarget(chrome, "Profile 1");
                  }),
                  {{launched(chrome, {"--profile-directory=Profile 1"})}, {openedIn(firefox)}}},
        ChainCase{"fallback target fails too: the safe fallback browser",
                  target(chrome),
                  with([](Facts &f) {
                      f.failingWorkspaceApps = {chrome, edge};
                      f.fallbackTarget = fallbackTarget(edge);
                  }),
                  {{}, {openedIn(chrome), openedIn(edge), openedIn(firefox)}}},
        ChainCase{"fallback target on the browser that failed: skipped",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.failingLaunches = {chrome};
                      f.fallbackTarget = fallbackTarget(chrome, "Profile 1");
                  }),
                  {{launched(chrome, {"--profile-directory=Default"})}, {openedIn(firefox)}}},
        ChainCase{"the link's own target is the fallback target: tried once",
                  fallbackTarget(edge),
                  with([](Facts &f) {
                      f.failingWorkspaceApps = {edge};
                      f.fallbackTarget = fallbackTarget(edge);
                  }),
                  {{}, {openedIn(edge), openedIn(firefox)}}},
        ChainCase{"everything fails: each browser once, then the beep",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.failingLaunches = {chrome};
                      f.failingWorkspaceApps = {edge, firefox, handler};
                      f.fallbackTarget = fallbackTarget(edge);
                      f.defaultHandler = handler;
                  }),
                  {{launched(chrome, {"--profile-directory=Default"})},
                   {openedIn(edge), openedIn(firefox), openedIn(handler)},
                   1},
                  "No browser available to open <private>"},

        // Workspace opens.
        ChainCase{"our own id, any case: safe fallback",
                  target("VorLoTap"),
                  with([](Facts &f) { f.installed << "vorlotap"; }),
                  {{}, {openedIn(firefox)}}},
        ChainCase{"an entry that runs our own executable: safe fallback",
                  target(chrome),
                  with([](Facts &f) {
                      f.execs = {{chrome, '"' + QCoreApplication::applicationFilePath() + "\" %U"}};
                  }),
                  {{}, {openedIn(firefox)}}},
        ChainCase{"profile target whose entry only dispatches: safe fallback",
                  target(chrome, "Default"),
                  with([](Facts &f) {
                      f.execs = {{chrome, "env A=1 gio open %U"}};
                  }),
                  {{}, {openedIn(firefox)}}},
        ChainCase{"browser not installed: safe fallback",
                  target(edge),
                  with([](Facts &f) { f.installed = {firefox}; }),
                  {{}, {openedIn(firefox)}},
                  "Browser com.microsoft.edgemac not found; using a safe fallback"},
        ChainCase{"workspace error: safe fallback",
                  target(chrome),
                  with([](Facts &f) { f.failingWorkspaceApps = {chrome}; }),
                  {{}, {openedIn(chrome), openedIn(firefox)}},
                  "Opening in com.google.Chrome failed: it refused"},
        ChainCase{"workspace error of Safari: the safe fallback browser",
                  target(safari),
                  with([](Facts &f) {
                      f.installed << safari;
                      f.failingWorkspaceApps = {safari};
                  }),
                  {{}, {openedIn(safari), openedIn(firefox)}}},
        ChainCase{"workspace error of the fallback browser itself: not tried again, beep",
                  target(firefox),
                  with([](Facts &f) { f.failingWorkspaceApps = {firefox}; }),
                  {{}, {openedIn(firefox)}, 1}},

        // Safe fallback.
        ChainCase{"no previous default: first installed known browser",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {firefox, chrome};
                      f.previousDefault.clear();
                      f.installedKnownBrowsers = {edge, chrome, firefox};
                  }),
                  {{}, {openedIn(chrome)}}},
        ChainCase{"previous default is Vorlotap: never used",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {"Vorlotap", chrome};
                      f.previousDefault = "Vorlotap";
                      f.installedKnownBrowsers = {chrome};
                  }),
                  {{}, {openedIn(chrome)}}},
        ChainCase{"no fallback browser: the system's handler",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {};
                      f.installedKnownBrowsers = {};
                      f.defaultHandler = handler;
                  }),
                  {{}, {openedIn(handler)}}},
        ChainCase{"no fallback browser, handler is us: fault log and beep",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {};
                      f.installedKnownBrowsers = {};
                      f.defaultHandler = "VORLOTAP";
                  }),
                  {{}, {}, 1}},
        ChainCase{"no fallback browser, handler is us: another declared handler",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {};
                      f.installedKnownBrowsers = {};
                      f.defaultHandler = "VORLOTAP";
                      f.otherHttpsHandlers = {"dispatcher", handler};
                      f.execs = {{"dispatcher", "xdg-open %u"}};
                  }),
                  {{}, {openedIn(handler)}}},
        ChainCase{"no fallback browser, handler only dispatches: beep",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {};
                      f.installedKnownBrowsers = {};
                      f.defaultHandler = handler;
                      f.execs = {{handler, "xdg-open %u"}};
                  }),
                  {{}, {}, 1}},
        ChainCase{"nothing at all: beep",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {};
                      f.installedKnownBrowsers = {};
                  }),
                  {{}, {}, 1},
                  "No browser available to open <private>"},
        ChainCase{"fallback browser fails too: beep",
                  target(edge),
                  with([](Facts &f) {
                      f.installed = {firefox};
                      f.failingWorkspaceApps = {firefox};
                  }),
                  {{}, {openedIn(firefox)}, 1},
                  "Opening in org.mozilla.firefox failed: it refused"}),
    [](const testing::TestParamInfo<ChainCase> &info) {
        return "Row" + std::to_string(info.index);
    });

// A sender that a program Vorlotap started descends from: the program that opened the link
// `opening` (an index into the workspace's openings).
QList<qint64> startedBy(qsizetype opening) {
    return {9000, 8000, FakeWorkspace::firstProcessID + opening, 1};
}

// A sender that descends from nothing Vorlotap started: a terminal's xdg-open, a second click.
const QList<qint64> elsewhere{9100, 8100, 1};

// A browser entry whose program hands the link to the default browser, Vorlotap, brings it straight
// back: the second arrival goes to the safe fallback, a third is refused, and nothing loops.
TEST(BrowserLauncherComebacks, ALinkThatComesBackFromItsLaunchGoesToTheSafeFallbackOnce) {
    LogCapture log;
    Desktop desktop(usual);
    const BrowserTarget looping = target(chrome);
    const auto arrive = [&](const Link &arriving, const QList<qint64> &sender) {
        desktop.launcher.openArrived(arriving, looping, sender);
        return desktop.outcome();
    };
    EXPECT_EQ(arrive(link, elsewhere), (Outcome{{}, {openedIn(chrome)}}));
    desktop.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(arrive(link, startedBy(0)), (Outcome{{}, {openedIn(chrome), openedIn(firefox)}}));
    EXPECT_TRUE(log.contains(QStringLiteral("open"), QStringLiteral("A link came back moments "
                                                                    "after it was opened with "
                                                                    "com.google.Chrome")));
    desktop.clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(arrive(link, startedBy(1)), (Outcome{{}, {openedIn(chrome), openedIn(firefox)}, 1}));
    EXPECT_TRUE(log.contains(QStringLiteral("open"),
                             QStringLiteral("A link came back moments after the safe fallback "
                                            "opened it")));

    // Another link, and the same link once the moment has passed, open as usual.
    Link other = link;
    other.text += QStringLiteral("&other");
    desktop.launcher.openArrived(other, looping, startedBy(0));
    EXPECT_EQ(desktop.workspace.openings().size(), 3);
    EXPECT_EQ(desktop.workspace.openings().last(), (FakeWorkspace::Opening{other.text, chrome}));
    desktop.clock.advance(RecentLaunches::returnWindow + std::chrono::seconds(1));
    desktop.launcher.openArrived(link, looping, startedBy(0));
    EXPECT_EQ(desktop.workspace.openings().last(), openedIn(chrome));
    EXPECT_EQ(desktop.workspace.beeps(), 1);
}

// A link handed over a second time moments after its first launch: a comeback only when its sender
// descends from the program that launch started, or when that program could not be known.
struct SecondArrivalCase {
    const char *name;
    QList<qint64> sender;
    bool launchWithoutProcess = false; // the first launch was a D-Bus activation
    FakeWorkspace::Opening secondOpening;
};

class SecondArrival : public testing::TestWithParam<SecondArrivalCase> {};

TEST_P(SecondArrival, IsAComebackOnlyFromTheProgramItsLaunchStarted) {
    const SecondArrivalCase &row = GetParam();
    Desktop desktop(usual);
    if (row.launchWithoutProcess)
        desktop.workspace.activateWithoutProcess(chrome);
    desktop.launcher.openArrived(link, target(chrome), elsewhere);
    desktop.clock.advance(std::chrono::seconds(1));
    desktop.launcher.openArrived(link, target(chrome), row.sender);
    EXPECT_EQ(desktop.outcome(), (Outcome{{}, {openedIn(chrome), row.secondOpening}}));
}

INSTANTIATE_TEST_SUITE_P(
    BrowserLauncherComebacks, SecondArrival,
    testing::Values(
        SecondArrivalCase{"FromTheStartedProgram", startedBy(0), false, openedIn(firefox)},
        SecondArrivalCase{
            "FromASessionItLeads", {9000, FakeWorkspace::firstProcessID}, false, openedIn(firefox)},
        SecondArrivalCase{"ASecondClick", elsewhere, false, openedIn(chrome)},
        SecondArrivalCase{"TheSameSenderAgain", {9100}, false, openedIn(chrome)},
        SecondArrivalCase{"WithoutASender", {}, false, openedIn(chrome)},
        SecondArrivalCase{"WithoutASenderAfterAnActivation", {}, true, openedIn(chrome)},
        SecondArrivalCase{"AfterAnActivationWhoseProgramIsUnknown", elsewhere, true,
                          openedIn(firefox)}),
    [](const testing::TestParamInfo<SecondArrivalCase> &info) { return info.param.name; });

// A program started on the direct road is known by its process id just as well.
TEST(BrowserLauncherComebacks, ALinkBackFromADirectLaunchIsKnownByItsProcess) {
    Facts facts = usual;
    facts.execs[chrome] = QStringLiteral("chrome-wrapper %u");
    Desktop desktop(facts);
    desktop.launcher.openArrived(link, target(chrome, QStringLiteral("Default")), elsewhere);
    ASSERT_EQ(desktop.processes.commands().size(), 1);
    desktop.launcher.openArrived(link, target(chrome, QStringLiteral("Default")), elsewhere);
    EXPECT_EQ(desktop.processes.commands().size(), 2);
    desktop.launcher.openArrived(link, target(chrome, QStringLiteral("Default")),
                                 {9000, FakeProcessLauncher::firstProcessID + 1});
    EXPECT_EQ(desktop.processes.commands().size(), 2);
    EXPECT_EQ(desktop.workspace.openings(), QList{openedIn(firefox)});
}

// The same link for another target is no comeback, and neither are the opens Vorlotap asks for
// itself (the picker's choices): only a link that arrives from outside can have come back.
TEST(BrowserLauncherComebacks, OnlyAnArrivalForTheSameTargetIsAComeback) {
    Desktop desktop(usual);
    desktop.launcher.open(link, target(chrome));
    desktop.launcher.openArrived(link, target(edge, std::nullopt, false, QStringLiteral("E")),
                                 startedBy(0));
    desktop.launcher.open(link, target(chrome));
    EXPECT_EQ(desktop.outcome(),
              (Outcome{{}, {openedIn(chrome), openedIn(edge), openedIn(chrome)}}));
}

} // namespace
