#include "RunningVorlotapTest.h"
#include "picker/PickerLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSize>
#include <QTemporaryDir>
#include <cmath>
#include <optional>
#include <unistd.h>

namespace {

using namespace e2e;

class LinkRoutingTest : public RunningVorlotapTest {
protected:
    // The size of the visible window of vorlotap that lies above all its others.
    std::optional<QSize> topmostWindowSize() {
        const auto visible = vorlotap->run(
            QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--classname"), QStringLiteral("vorlotap")});
        QSet<qulonglong> shown;
        for (const QByteArray &id : visible.output.split('\n'))
            if (!id.trimmed().isEmpty())
                shown.insert(id.trimmed().toULongLong());
        // xwininfo lists the root's children from the top of the stack down.
        const auto tree = vorlotap->run(QStringLiteral("xwininfo"),
                                        {QStringLiteral("-root"), QStringLiteral("-children")});
        static const QRegularExpression child(
            QStringLiteral(R"(^\s*(0x[0-9a-f]+) .* (\d+)x(\d+)\+)"));
        for (const QByteArray &line : tree.output.split('\n')) {
            const QRegularExpressionMatch match = child.match(QString::fromUtf8(line));
            if (match.hasMatch() && shown.contains(match.captured(1).toULongLong(nullptr, 16)))
                return QSize(match.captured(2).toInt(), match.captured(3).toInt());
        }
        return std::nullopt;
    }

    void expectAStaleRuntimeFolderFallsBack(const QString &gone);
};

TEST_F(LinkRoutingTest, ARuleSendsTheLinkStraightToItsBrowser) {
    startWith(withRule(twoBrowsers(), QStringLiteral("example.org"), firefox.id));

    // Handed to a second `vorlotap`, through the desktop's default browser, and as plain text.
    // Each browser is a process of its own, so each launch is awaited before the next link.
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_EQ(launchesAfter(1).size(), 1);
    const QString viaDesktop = QStringLiteral("https://www.example.org/via-xdg-open");
    const auto opened = vorlotap->run(QStringLiteral("xdg-open"), {viaDesktop});
    ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();
    ASSERT_EQ(launchesAfter(2).size(), 2);
    ASSERT_EQ(
        vorlotap->send({QStringLiteral("--text")}, "read example.org/in-text, thanks\n").exitCode,
        0);

    const QList<StandInLaunch> expected = {
        {QStringLiteral("firefox"), {exampleLink}},
        {QStringLiteral("firefox"), {viaDesktop}},
        {QStringLiteral("firefox"), {QStringLiteral("https://example.org/in-text")}}};
    EXPECT_EQ(launchesAfter(3), expected);
    EXPECT_FALSE(pickerShown());
}

TEST_F(LinkRoutingTest, AWeblocFileOpenedFromTheDesktopRoutesTheLinkInside) {
    startWith(withRule(twoBrowsers(), QStringLiteral("example.org"), firefox.id));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Saved link é.webloc"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>URL</key><string>https://example.org/from-a-file</string></dict></plist>\n");
    file.close();

    // What a file manager does on a double click: the handler of the file's type opens it.
    const auto opened = vorlotap->run(QStringLiteral("gio"), {QStringLiteral("open"), path});
    ASSERT_EQ(opened.exitCode, 0) << opened.output.toStdString();

    const QList<StandInLaunch> expected = {
        {QStringLiteral("firefox"), {QStringLiteral("https://example.org/from-a-file")}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

TEST_F(LinkRoutingTest, TheLinkThatStartsVorlotapIsRouted) {
    vorlotap->writeConfig(
        *withRule(twoBrowsers(), QStringLiteral("example.org"), chrome.id).encodedData());
    ASSERT_TRUE(vorlotap->start({exampleLink}));

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

// Vorlotap started with XDG_RUNTIME_DIR naming `gone`, a folder that is not there: it listens in a
// private folder of the temporary folder, and later launches reach it.
void LinkRoutingTest::expectAStaleRuntimeFolderFallsBack(const QString &gone) {
    vorlotap->setEnvironmentValue(QStringLiteral("XDG_RUNTIME_DIR"), gone);
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    vorlotap->setEnvironmentValue(QStringLiteral("TMPDIR"), temporary.path());
    vorlotap->writeConfig(
        *withRule(twoBrowsers(), QStringLiteral("example.org"), chrome.id).encodedData());
    ASSERT_TRUE(vorlotap->start({exampleLink}));

    ASSERT_EQ(launchesAfter(1),
              QList<StandInLaunch>({{QStringLiteral("google-chrome"), {exampleLink}}}))
        << vorlotap->log().toStdString();
    const QString fallback = temporary.filePath(QStringLiteral("vorlotap-%1").arg(::getuid()));
    EXPECT_TRUE(vorlotap->log().contains(gone)) << vorlotap->log().toStdString();
    EXPECT_TRUE(vorlotap->log().contains(fallback)) << vorlotap->log().toStdString();
    EXPECT_EQ(QFileInfo(fallback).permissions() &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                    QFile::WriteUser | QFile::ExeUser),
              QFile::Permissions());
    // Later launches of the same session reach it there, and none becomes a second instance.
    const QString later[] = {QStringLiteral("https://example.org/later"),
                             QStringLiteral("https://example.org/last")};
    for (int i = 0; i < 2; ++i) {
        const VorlotapProcess::Result sent = vorlotap->send({later[i]});
        ASSERT_EQ(sent.exitCode, 0) << sent.output.toStdString();
        EXPECT_EQ(launchesAfter(2 + i).value(1 + i),
                  StandInLaunch({QStringLiteral("google-chrome"), {later[i]}}));
    }
    EXPECT_TRUE(vorlotap->isRunning());
}

TEST_F(LinkRoutingTest, AStaleRuntimeFolderFallsBackToThePrivateTemporaryOne) {
    // The runtime folder of a session that is gone, as a terminal or service left over from it
    // still names. Its parent is gone too, as /run/user is closed to the user, so that nothing
    // can make it again.
    expectAStaleRuntimeFolderFallsBack(vorlotap->runtimeDir() + QStringLiteral("/gone/1000"));
}

TEST_F(LinkRoutingTest, AStaleRuntimeFolderThatIsMadeAgainStillLeadsToTheInstance) {
    // A runtime folder whose parent is open, as a cleaned-up one in /tmp: Qt makes it again as
    // Vorlotap starts, after Vorlotap chose the temporary folder.
    expectAStaleRuntimeFolderFallsBack(vorlotap->runtimeDir() + QStringLiteral("/gone"));
}

TEST_F(LinkRoutingTest, ThePickerOpensTheTargetOfTheDigitKey) {
    startWith(twoBrowsers());
    const QPoint cursor(420, 330);
    ASSERT_EQ(vorlotap
                  ->run(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(cursor.x()),
                         QString::number(cursor.y())})
                  .exitCode,
              0);

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return pickerShown(); }));
    const auto frame = onlyWindowFrame();
    ASSERT_TRUE(frame);
    EXPECT_LE((frame->center() - cursor).manhattanLength(), 2) << "the picker opens at the cursor";
    EXPECT_TRUE(browsers.launches().isEmpty()) << "nothing opens before the choice";
    ASSERT_EQ(vorlotap->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("2")})
                  .exitCode,
              0);

    const QList<StandInLaunch> expected = {{QStringLiteral("firefox"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    const QStringList startupIds = browsers.startupIds();
    ASSERT_EQ(startupIds.size(), 1);
    EXPECT_TRUE(startupIds.first().contains(QRegularExpression(QStringLiteral("_TIME[1-9]\\d*$"))))
        << "the browser comes forward as started by the key: " << startupIds.first().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !pickerShown(); }));
}

TEST_F(LinkRoutingTest, AClickOnASliceOpensItsTarget) {
    startWith(twoBrowsers());
    const QPoint cursor(420, 330);
    xdotool(
        {QStringLiteral("mousemove"), QString::number(cursor.x()), QString::number(cursor.y())});
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return pickerShown(); }));
    const auto frame = onlyWindowFrame();
    ASSERT_TRUE(frame);

    const PickerLayout layout(2);
    const double angle = layout.sliceAngle(0);
    const QPoint slice = frame->center() + QPointF(layout.ringRadius * std::sin(angle),
                                                   -layout.ringRadius * std::cos(angle))
                                               .toPoint();
    xdotool({QStringLiteral("mousemove"), QString::number(slice.x()), QString::number(slice.y()),
             QStringLiteral("click"), QStringLiteral("1")});

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    const QStringList startupIds = browsers.startupIds();
    ASSERT_EQ(startupIds.size(), 1);
    EXPECT_TRUE(startupIds.first().contains(QRegularExpression(QStringLiteral("_TIME[1-9]\\d*$"))))
        << "the browser comes forward as started by the click: "
        << startupIds.first().toStdString();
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

TEST_F(LinkRoutingTest, AnUnreadableFileIsSetAsideAndLinksStillRouteUnderTheNotice) {
    const QByteArray unreadable = "{ \"targets\": 42 }";
    vorlotap->writeConfig(unreadable);
    ASSERT_TRUE(vorlotap->start());
    ASSERT_TRUE(vorlotap->waitUntilReady());

    // The user's file is kept as a dated backup; a fresh one lists the installed browsers.
    const QDir folder(QFileInfo(vorlotap->configPath()).absolutePath());
    const QStringList backups =
        folder.entryList({QStringLiteral("config.broken-*.json")}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    QFile backup(folder.filePath(backups.first()));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), unreadable);
    const auto fresh = AppConfig::decode(vorlotap->readConfig());
    ASSERT_TRUE(fresh);
    ASSERT_FALSE(fresh.config->enabledTargets().isEmpty());

    // A link that arrives under the notice brings up a picker that takes keys.
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the notice";
    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 2; })) << "the notice and the picker";
    ASSERT_EQ(vorlotap->run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("1")})
                  .exitCode,
              0);
    const QList<StandInLaunch> launches = launchesAfter(1);
    ASSERT_EQ(launches.size(), 1);
    EXPECT_EQ(launches.first().arguments.join(' ').toStdString(), exampleLink.toStdString());
    EXPECT_TRUE(waitUntil([&] { return visibleWindows() == 1; })) << "the notice stays";
    EXPECT_EQ(vorlotap->stop(), 0) << "an open alert must not keep Vorlotap from quitting";
}

TEST_F(LinkRoutingTest, TheNoticeOpensBelowThePickerOfTheLinkThatStartedVorlotap) {
    vorlotap->writeConfig("{ \"targets\": 42 }");
    ASSERT_TRUE(vorlotap->start({exampleLink}));
    ASSERT_TRUE(vorlotap->waitUntilReady());
    ASSERT_TRUE(waitUntil([&] { return visibleWindows() == 2; })) << "the picker and the notice";

    const auto top = topmostWindowSize();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->width(), top->height()) << "the round picker lies above the notice";
}

} // namespace
