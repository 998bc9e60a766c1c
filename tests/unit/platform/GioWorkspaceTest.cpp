#include "platform/linux/GioWorkspace.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "support/SessionBus.h"
#include "support/StandInBrowsers.h"
#include "support/StartedState.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class GioWorkspaceTest : public testing::Test {
protected:
    ApplicationInfo installed(const QString &desktopID, const StandInEntry &entry = {}) {
        browsers.install(desktopID, entry);
        const std::optional<ApplicationInfo> application = applications.application(desktopID);
        EXPECT_TRUE(application) << qPrintable(desktopID);
        return application.value_or(ApplicationInfo{});
    }

    StandInBrowsers browsers;
    GioApplicationDirectory applications;
    GioWorkspace workspace;
    QStringList failures;
    Workspace::FailureHandler recordFailure = [this](const QString &error) {
        failures.append(error);
    };
};

TEST_F(GioWorkspaceTest, OpensTheLinkWithTheApplicationExactlyAsGiven) {
    const ApplicationInfo firefox = installed(QStringLiteral("firefox"));
    const QString link = QStringLiteral("https://example.org/a%20b?q=x&y='z'#$(id)");
    workspace.open(link, firefox, recordFailure);
    const QList<StandInLaunch> launches = browsers.waitForLaunches(1);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.first(), (StandInLaunch{QStringLiteral("firefox"), {link}}));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(GioWorkspaceTest, ReportsAnApplicationThatCannotBeOpened) {
    ApplicationInfo gone = installed(QStringLiteral("firefox"));
    gone.path = browsers.applicationsFolder() + QStringLiteral("/gone.desktop");
    const ApplicationInfo broken =
        installed(QStringLiteral("chromium"), {.execArguments = QStringLiteral("%U")});
    QFile::remove(browsers.scriptPath(QStringLiteral("chromium")));

    for (const ApplicationInfo &application : {gone, broken}) {
        failures.clear();
        workspace.open(QStringLiteral("https://example.org/"), application, recordFailure);
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); })) << qPrintable(application.path);
        EXPECT_FALSE(failures.first().isEmpty());
    }
    EXPECT_TRUE(browsers.launches().isEmpty());
}

// An entry that takes files only, or no argument at all, would start without the link: that is a
// failure of the launch, reported so that the link goes on to another browser.
TEST_F(GioWorkspaceTest, ReportsAnEntryThatCannotTakeTheLinkAndStartsNothing) {
    for (const char *arguments : {"%f", "%F --new-window", ""}) {
        failures.clear();
        const ApplicationInfo filesOnly =
            installed(QStringLiteral("firefox"), {.execArguments = QString::fromLatin1(arguments)});
        workspace.open(QStringLiteral("https://example.org/"), filesOnly, recordFailure);
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); })) << arguments;
        EXPECT_TRUE(failures.first().contains(QStringLiteral("takes no link")))
            << qPrintable(failures.first());
    }
    EXPECT_TRUE(browsers.launches().isEmpty());
}

// "%u" in quotes, which the Desktop Entry rules forbid, still means the link: one argument,
// without the quotes.
TEST_F(GioWorkspaceTest, AQuotedLinkCodeGetsTheLinkWithoutQuotes) {
    const ApplicationInfo quoted =
        installed(QStringLiteral("firefox"), {.execArguments = QStringLiteral("\"%u\"")});
    const QString link = QStringLiteral("https://example.org/a?b=c");
    workspace.open(link, quoted, recordFailure);
    const QList<StandInLaunch> launches = browsers.waitForLaunches(1);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.first(), (StandInLaunch{QStringLiteral("firefox"), {link}}));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(GioWorkspaceTest, ReportsAnApplicationThatCannotBeActivatedOverDBus) {
    // A bus of the test's own, on which no name can be activated.
    SessionBus bus;
    QString whyNot;
    ASSERT_TRUE(bus.start(&whyNot)) << qPrintable(whyNot);
    const std::optional<QByteArray> previousAddress =
        qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
            ? std::optional(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
            : std::nullopt;
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());

    ApplicationInfo activatable = installed(QStringLiteral("firefox"));
    activatable.path =
        browsers.applicationsFolder() + QStringLiteral("/org.example.Nowhere.desktop");
    QFile entry(activatable.path);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Nowhere\nDBusActivatable=true\nExec=" +
                QFile::encodeName(browsers.scriptPath(QStringLiteral("firefox"))) + " %U\n");
    entry.close();

    workspace.open(QStringLiteral("https://example.org/"), activatable, recordFailure);
    const bool failed = waitUntil([&] { return !failures.isEmpty(); });
    if (previousAddress)
        qputenv("DBUS_SESSION_BUS_ADDRESS", *previousAddress);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failures.first().isEmpty());
    EXPECT_TRUE(browsers.launches().isEmpty());
}

// A browser that exits non-zero at once has not opened the link, whichever road started it: the
// direct spawn, or GIO's own for an entry that needs a working folder.
TEST_F(GioWorkspaceTest, ReportsAProgramThatExitsNonZeroAtOnceOnBothRoads) {
    ApplicationInfo direct = installed(QStringLiteral("firefox"));
    ApplicationInfo throughGio = direct;
    throughGio.path = browsers.applicationsFolder() + QStringLiteral("/org.example.Folder.desktop");
    QFile entry(throughGio.path);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Folder\nPath=/tmp\nExec=" +
                QFile::encodeName(browsers.scriptPath(QStringLiteral("firefox"))) + " %U\n");
    entry.close();
    browsers.setExitCode(QStringLiteral("firefox"), 1);

    for (const ApplicationInfo &application : {direct, throughGio}) {
        failures.clear();
        browsers.clearLaunches();
        workspace.open(QStringLiteral("https://example.org/"), application, recordFailure);
        ASSERT_TRUE(waitUntil([&] { return !failures.isEmpty(); })) << qPrintable(application.path);
        EXPECT_TRUE(failures.first().endsWith(QStringLiteral("exited with 1")))
            << qPrintable(failures.first());
        EXPECT_EQ(browsers.launches().size(), 1) << "it ran, and failed";
    }
}

TEST_F(GioWorkspaceTest, FindsTheDefaultHandlerOfAScheme) {
    QFile mimeapps(browsers.configHome() + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    mimeapps.write("[Default Applications]\nx-scheme-handler/https=firefox.desktop\n");
    mimeapps.close();
    installed(QStringLiteral("firefox"));

    // GIO notices changed desktop folders through file monitors, on the event loop.
    std::optional<ApplicationInfo> handler;
    waitUntil([&] {
        handler = workspace.defaultApplication(QStringLiteral("https"));
        return handler.has_value();
    });
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->bundleID, QStringLiteral("firefox"));
    EXPECT_EQ(handler->path, browsers.applicationsFolder() + QStringLiteral("/firefox.desktop"));
    EXPECT_EQ(handler->exec, applications.application(QStringLiteral("firefox"))->exec);
    EXPECT_EQ(workspace.defaultApplication(QStringLiteral("x-nobody-handles-this")), std::nullopt);
}

TEST_F(GioWorkspaceTest, FindsTheDefaultApplicationOfAFileType) {
    QFile mimeapps(browsers.configHome() + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    mimeapps.write("[Default Applications]\ntext/plain=org.gnome.TextEditor.desktop\n");
    mimeapps.close();
    installed(QStringLiteral("org.gnome.TextEditor"), {.execArguments = QStringLiteral("%U")});

    std::optional<ApplicationInfo> editor;
    waitUntil([&] {
        editor = workspace.defaultApplicationForType(QStringLiteral("text/plain"));
        return editor.has_value();
    });
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->bundleID, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_EQ(workspace.defaultApplicationForType(QStringLiteral("application/x-nobody-opens")),
              std::nullopt);
}

TEST_F(GioWorkspaceTest, ListsEveryApplicationThatDeclaresAScheme) {
    installed(QStringLiteral("firefox"));
    installed(QStringLiteral("librewolf"));
    browsers.install(QStringLiteral("hidden"), {.hidden = true});
    // GIO finds the applications of a type through the folder's cache, as packages build it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("update-desktop-database"),
                                {browsers.applicationsFolder()}),
              0);

    QStringList ids;
    waitUntil([&] {
        ids.clear();
        for (const ApplicationInfo &application :
             workspace.applicationsForScheme(QStringLiteral("https")))
            ids.append(application.bundleID);
        return ids.size() >= 2;
    });
    ids.sort();
    EXPECT_EQ(ids, QStringList({QStringLiteral("firefox"), QStringLiteral("librewolf")}));
    EXPECT_TRUE(workspace.applicationsForScheme(QStringLiteral("x-nobody-handles-this")).isEmpty());
}

// The deprecated field codes are dropped and the link goes where %u stands, on either road; GIO
// alone would read them as file codes and start the browser without the link.
TEST_F(GioWorkspaceTest, DeprecatedFieldCodesAreDroppedAndTheLinkArrives) {
    const QString link = QStringLiteral("https://example.org/a?b=c");
    for (const char *code : {"%d", "%D", "%n", "%N", "%v", "%m"}) {
        for (const bool throughGio : {false, true}) {
            SCOPED_TRACE(std::string(code) +
                         (throughGio ? " on GIO's road" : " on the direct road"));
            browsers.clearLaunches();
            ApplicationInfo firefox = installed(QStringLiteral("firefox"));
            if (throughGio) {
                firefox.path =
                    browsers.applicationsFolder() + QStringLiteral("/org.example.Old.desktop");
                QFile entry(firefox.path);
                ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
                entry.write("[Desktop Entry]\nType=Application\nName=Old\nPath=/tmp\nExec=" +
                            QFile::encodeName(browsers.scriptPath(QStringLiteral("firefox"))) +
                            ' ' + code + " %u\n");
            } else {
                firefox = installed(QStringLiteral("firefox"),
                                    {.execArguments = QString::fromLatin1(code) + " %u"});
            }
            workspace.open(link, firefox, recordFailure);
            const QList<StandInLaunch> launches = browsers.waitForLaunches(1);
            ASSERT_EQ(launches.size(), 1);
            EXPECT_EQ(launches.first(), (StandInLaunch{QStringLiteral("firefox"), {link}}));
        }
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// Every program starts from a clean slate, whichever road starts it: nothing blocked or ignored
// that Vorlotap had blocked or ignored, a session of its own, and no descriptor of Vorlotap's.
TEST(GioWorkspaceChildState, EveryRoadStartsTheProgramFromACleanSlate) {
    StandInBrowsers browsers;
    const QString recorder = browsers.home() + QStringLiteral("/record-state");
    const QString record = browsers.home() + QStringLiteral("/state");
    writeStateRecorder(recorder, record);
    const struct {
        const char *road;
        QByteArray keys;
    } roads[] = {
        {"direct", ""},
        {"GIO's, for a working folder", "Path=/tmp\n"},
        {"GIO's, for a field code it fills", "Icon=web-browser\n"},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        QFile::remove(record);
        const QString path = browsers.applicationsFolder() + QStringLiteral("/recorder.desktop");
        QFile entry(path);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        const QByteArray codes = road.keys.startsWith("Icon") ? " %i %u" : " %u";
        entry.write("[Desktop Entry]\nType=Application\nName=Recorder\n" + road.keys +
                    "Exec=" + QFile::encodeName(recorder) + codes + "\n");
        entry.close();
        const std::optional<ApplicationInfo> application =
            GioApplicationDirectory().application(QStringLiteral("recorder"));
        ASSERT_TRUE(application);

        std::optional<StartedState> state;
        {
            const UncleanProcessState unclean;
            GioWorkspace workspace; // its launch thread starts in the unclean state
            workspace.open(QStringLiteral("https://example.org/"), *application, {});
            ASSERT_TRUE(waitUntil(
                [&] { return (state = readStartedState(record, recorder)).has_value(); }));
        }
        EXPECT_TRUE(state->isClean()) << state->describe().toStdString();
    }
}

} // namespace
