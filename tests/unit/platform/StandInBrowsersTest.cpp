#include "support/StandInBrowsers.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Gives the script's exit code, or -1 when it times out or crashes, so a broken script fails the
// assertion instead of hanging the test.
int runScript(const StandInBrowsers &browsers, const QString &desktopID,
              const QStringList &arguments) {
    QProcess process;
    process.start(browsers.scriptPath(desktopID), arguments);
    if (!process.waitForFinished(patientTimeoutMs))
        return -1;
    // After a crash exitCode() carries no meaning, so a crash is folded into -1 as well.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString entryText(const QString &path) {
    QFile file(path);
    // An unreadable entry gives an empty string, so every contains() check on it fails rather than
    // crashing.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

TEST(StandInBrowsers, RecordsEachLaunchWithItsArgumentsInOrder) {
    StandInBrowsers browsers;
    browsers.install(QStringLiteral("google-chrome"));
    browsers.install(QStringLiteral("firefox"));

    // A space inside an argument, an empty argument and a URL full of quotes and an ampersand: the
    // recorded list must match exactly, so the script must pass each argument through without
    // splitting, dropping or unquoting it.
    const QStringList awkward = {QStringLiteral("--profile-directory=Profile 1"), QString(),
                                 QStringLiteral("https://example.org/a b?q='x'&y=\"z\"")};
    ASSERT_EQ(runScript(browsers, QStringLiteral("google-chrome"), awkward), 0);
    ASSERT_EQ(runScript(browsers, QStringLiteral("firefox"), {}), 0);

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), awkward},
                                           {QStringLiteral("firefox"), {}}};
    // Waits until two launches are recorded, then compares them in launch order; a launch with no
    // arguments is recorded with an empty list.
    EXPECT_EQ(browsers.waitForLaunches(2), expected);

    browsers.clearLaunches();
    EXPECT_TRUE(browsers.launches().isEmpty());
}

TEST(StandInBrowsers, ExitCodeCanBeChangedAndStillRecords) {
    StandInBrowsers browsers;
    browsers.install(QStringLiteral("brave-browser"));
    // Only the exit code changes: the next test line checks that the launch is still recorded.
    browsers.setExitCode(QStringLiteral("brave-browser"), 3);

    EXPECT_EQ(runScript(browsers, QStringLiteral("brave-browser"), {QStringLiteral("x")}), 3);
    EXPECT_EQ(browsers.launches().size(), 1);
}

TEST(StandInBrowsers, EntriesFollowTheDesktopConventions) {
    StandInBrowsers browsers;
    const QString native = entryText(browsers.install(QStringLiteral("firefox")));
    const QString flatpak = entryText(browsers.install(QStringLiteral("org.mozilla.firefox")));
    // The options use designated initializers, so any flag left out keeps its default.
    const QString hidden = entryText(browsers.install(
        QStringLiteral("chromium"), {.hidden = true, .noDisplay = true, .tryExecMissing = true}));

    // The script path is quoted in Exec and followed by %U, so paths with spaces still work and
    // URLs are passed on.
    EXPECT_TRUE(native.contains(QStringLiteral("Exec=\"") +
                                browsers.scriptPath(QStringLiteral("firefox")) +
                                QStringLiteral("\" %U\n")));
    EXPECT_TRUE(native.contains(QStringLiteral("Name=Firefox\n")));
    // A reverse-DNS id gets the Exec form that Flatpak exports, with the file-forwarding markers
    // around %U.
    EXPECT_TRUE(
        flatpak.contains(QStringLiteral("--file-forwarding org.mozilla.firefox @@u %U @@")));
    for (const char *line : {"Hidden=true\n", "NoDisplay=true\n", "TryExec="})
        EXPECT_TRUE(hidden.contains(QLatin1String(line))) << line;
    // The plain entry must carry no Hidden line at all, not even Hidden=false.
    EXPECT_FALSE(native.contains(QStringLiteral("Hidden=")));
}

TEST(StandInBrowsers, PointsTheEnvironmentAtItsFoldersAndRestoresIt) {
    // Saved before the fixture exists so the check after its scope compares against the real
    // value.
    const QByteArray homeBefore = qgetenv("HOME");
    {
        StandInBrowsers browsers;
        EXPECT_EQ(qEnvironmentVariable("HOME"), browsers.home());
        EXPECT_EQ(qEnvironmentVariable("XDG_DATA_HOME"), browsers.dataHome());
        EXPECT_EQ(browsers.environment().value(QStringLiteral("XDG_CONFIG_HOME")),
                  browsers.configHome());

        // The path is relative; the returned folder holds a "Local State" file and one folder per
        // profile name given.
        const QString folder =
            browsers.writeChromiumProfiles(QStringLiteral(".config/google-chrome"),
                                           {{QStringLiteral("Default"), QStringLiteral("Me")}});
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Local State")));
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Default")));
    }
    // The fixture's destructor has run here, so HOME must be back to what it was.
    EXPECT_EQ(qgetenv("HOME"), homeBefore);
}
