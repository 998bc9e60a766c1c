#include "RunningVorlotapTest.h"
#include "links/Link.h"

#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

using namespace e2e;

class LinksThatOnceWentAstrayTest : public RunningVorlotapTest {
protected:
    // Chrome and Firefox are installed; the picker is off, so a link no rule takes opens in the
    // fallback target, Chrome.
    static AppConfig pickerOff() {
        AppConfig config = twoBrowsers();
        config.alwaysAsk = false;
        return config;
    }

    static QString written(const QString &path, const QByteArray &bytes) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }
};

// Brave is not installed: its private target's links open in a private window of the browser
// that takes the links of a missing browser, never in a normal window and never nowhere.
TEST_F(LinksThatOnceWentAstrayTest, APrivateTargetOfAMissingBrowserOpensAPrivateWindowElsewhere) {
    BrowserTarget brave = browserTarget(QStringLiteral("BRAVE"), QStringLiteral("Brave Private"),
                                        QStringLiteral("com.brave.Browser"));
    brave.opensPrivately = true;
    AppConfig config = pickerOff();
    config.targets.append(brave);
    startWith(withRule(config, QStringLiteral("brave.test"), brave.id));

    const QString link = QStringLiteral("https://brave.test/x");
    ASSERT_EQ(vorlotap->send({link}).exitCode, 0);

    const QList<StandInLaunch> launches = launchesAfter(1);
    ASSERT_EQ(launches.size(), 1);
    const QList<StandInLaunch> privateWindows = {
        {QStringLiteral("google-chrome"), {QStringLiteral("--incognito"), link}},
        {QStringLiteral("firefox"), {QStringLiteral("--private-window"), link}}};
    EXPECT_TRUE(privateWindows.contains(launches.first()))
        << launches.first().desktopID.toStdString() << ": "
        << launches.first().arguments.join(u' ').toStdString();
}

// A browser whose entry takes files only would start without the link: the link goes on to the
// fallback target instead.
TEST_F(LinksThatOnceWentAstrayTest, ABrowserWhoseEntryTakesFilesOnlyPassesTheLinkOn) {
    browsers.install(QStringLiteral("firefox"), {.execArguments = QStringLiteral("%f")});
    startWith(withRule(pickerOff(), QStringLiteral("example.org"), firefox.id));

    ASSERT_EQ(vorlotap->send({exampleLink}).exitCode, 0);

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {exampleLink}}};
    EXPECT_EQ(launchesAfter(1), expected);
    EXPECT_TRUE(vorlotap->waitForLog(QStringLiteral("takes no link")))
        << vorlotap->log().toStdString();
}

// One host however it is spelled, and a web link without "//", reach the host's rule (Firefox;
// Chrome is the fallback target). The browser gets each link as it was sent, escaped where it
// holds letters beyond ASCII.
TEST_F(LinksThatOnceWentAstrayTest, EverySpellingOfAHostReachesItsRule) {
    AppConfig config = withRule(pickerOff(), QStringLiteral("bücher.test"), firefox.id);
    config = withRule(config, QStringLiteral("a.test"), firefox.id);
    startWith(config);
    const QStringList links = {QStringLiteral("https://xn--bcher-kva.test/x"),
                               QStringLiteral("https://a\uff0etest/x"),
                               QStringLiteral("https://a.test\u3002/x"),
                               QStringLiteral("https:a.test/x"),
                               QStringLiteral("http:/a.test/x"),
                               QStringLiteral("https:///a.test/x")};

    for (qsizetype index = 0; index < links.size(); ++index) {
        const QString &link = links[index];
        ASSERT_EQ(vorlotap->send({link}).exitCode, 0) << link.toStdString();
        const QList<StandInLaunch> launches = launchesAfter(int(index + 1));
        ASSERT_EQ(launches.size(), index + 1) << link.toStdString();
        const StandInLaunch &launch = launches.last();
        EXPECT_EQ(launch.desktopID, QStringLiteral("firefox")) << link.toStdString();
        ASSERT_EQ(launch.arguments.size(), 1) << link.toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(launch.arguments.first().toUtf8()), link);
    }
}

// A "%" that starts no escape is refused by a strict reading but opened by every browser: the
// link reaches its rule on every road, the "%" written as the escape "%25".
TEST_F(LinksThatOnceWentAstrayTest, ALinkWithALonePercentSignOpensOnEveryRoad) {
    startWith(withRule(pickerOff(), QStringLiteral("a.test"), firefox.id));
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shortcut = written(folder.filePath(QStringLiteral("p.url")),
                                     "[InternetShortcut]\nURL=https://a.test/?q=50%\n");
    const QString webloc =
        written(folder.filePath(QStringLiteral("p.webloc")),
                "<plist><dict><key>URL</key><string>https://a.test/a%zz</string></dict></plist>");

    ASSERT_EQ(vorlotap->send({QStringLiteral("https://a.test/?q=50%")}).exitCode, 0);
    ASSERT_EQ(launchesAfter(1).size(), 1);
    ASSERT_EQ(vorlotap->send({QStringLiteral("https://a.test/a%zz")}).exitCode, 0);
    ASSERT_EQ(launchesAfter(2).size(), 2);
    ASSERT_EQ(
        vorlotap->run(QStringLiteral("xdg-open"), {QStringLiteral("https://a.test/x%")}).exitCode,
        0);
    ASSERT_EQ(launchesAfter(3).size(), 3);
    ASSERT_EQ(vorlotap
                  ->run(QStringLiteral("gio"),
                        {QStringLiteral("open"), QStringLiteral("https://a.test/y%")})
                  .exitCode,
              0);
    ASSERT_EQ(launchesAfter(4).size(), 4);
    ASSERT_EQ(vorlotap->send({shortcut, webloc}).exitCode, 0);

    const QList<StandInLaunch> expected = {
        {QStringLiteral("firefox"), {QStringLiteral("https://a.test/?q=50%25")}},
        {QStringLiteral("firefox"), {QStringLiteral("https://a.test/a%25zz")}},
        {QStringLiteral("firefox"), {QStringLiteral("https://a.test/x%25")}},
        {QStringLiteral("firefox"), {QStringLiteral("https://a.test/y%25")}},
        {QStringLiteral("firefox"), {QStringLiteral("https://a.test/?q=50%25")}},
        {QStringLiteral("firefox"), {QStringLiteral("https://a.test/a%25zz")}}};
    const QList<StandInLaunch> launches = launchesAfter(6);
    ASSERT_EQ(launches.size(), expected.size()) << vorlotap->log().toStdString();
    EXPECT_EQ(launches.first(4), expected.first(4));
    // The two link files of one launch start their browsers side by side, in either order.
    EXPECT_THAT(launches.mid(4), ::testing::UnorderedElementsAreArray(expected.mid(4)));
}

// Rules see the host a browser visits, and the browser gets the link as it reads it: without
// tabs or line breaks, backslashes before the query as slashes, an IPv4 address in any form.
TEST_F(LinksThatOnceWentAstrayTest, EachLinkReachesTheRuleOfTheHostTheBrowserVisits) {
    AppConfig config = withRule(pickerOff(), QStringLiteral("evil.test"), firefox.id);
    config = withRule(config, QStringLiteral("127.0.0.1"), firefox.id);
    config = withRule(config, QStringLiteral("::1"), firefox.id);
    startWith(config);
    const std::pair<QString, QString> links[] = {
        {QStringLiteral("https://ev\til.test/"), QStringLiteral("https://evil.test/")},
        {QStringLiteral("https://evil.te\nst/a"), QStringLiteral("https://evil.test/a")},
        {QStringLiteral("https:\\\\evil.test\\"), QStringLiteral("https://evil.test/")},
        {QStringLiteral("https://evil.test\\@trusted.test/"),
         QStringLiteral("https://evil.test/@trusted.test/")},
        {QStringLiteral("http://2130706433/"), QStringLiteral("http://2130706433/")},
        {QStringLiteral("http://0x7f.1/"), QStringLiteral("http://0x7f.1/")},
        {QStringLiteral("http://0177.0.0.1/"), QStringLiteral("http://0177.0.0.1/")},
        {QStringLiteral("http://127.1/"), QStringLiteral("http://127.1/")},
        {QStringLiteral("http://[::1]:8080/"), QStringLiteral("http://[::1]:8080/")},
        {QStringLiteral("http://[0:0::1]/"), QStringLiteral("http://[0:0::1]/")},
    };

    QList<StandInLaunch> expected;
    for (const auto &[sent, opened] : links) {
        ASSERT_EQ(vorlotap->send({sent}).exitCode, 0) << sent.toStdString();
        expected.append({QStringLiteral("firefox"), {opened}});
        ASSERT_EQ(launchesAfter(int(expected.size())).size(), expected.size())
            << sent.toStdString();
    }
    EXPECT_EQ(launchesAfter(int(expected.size())), expected);
}

// A saved property list without a "URL" entry holds no link: its file link goes on as itself,
// not the address of its document type.
TEST_F(LinksThatOnceWentAstrayTest, AWeblocWithoutALinkGoesOnAsItsFileLink) {
    startWith(pickerOff());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path =
        written(folder.filePath(QStringLiteral("none.webloc")),
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                "<plist version=\"1.0\"><dict><key>url</key><string>https://a.test/</string></dict>"
                "</plist>\n");

    ASSERT_EQ(vorlotap->send({path}).exitCode, 0);

    const QList<StandInLaunch> expected = {
        {QStringLiteral("google-chrome"), {Link::fromLocalFile(path).text}}};
    EXPECT_EQ(launchesAfter(1), expected);
}

// A link file named by its path is routed as its file link even once the file is gone, as the
// file:// form of the same path is.
TEST_F(LinksThatOnceWentAstrayTest, AGoneLinkFileNamedByItsPathRoutesItsFileLink) {
    startWith(pickerOff());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString gone = folder.filePath(QStringLiteral("x/gone.webloc"));
    const QString fileLink = QStringLiteral("file://") + gone;

    ASSERT_EQ(vorlotap->send({gone}).exitCode, 0);
    ASSERT_EQ(launchesAfter(1).size(), 1);
    ASSERT_EQ(vorlotap->send({fileLink}).exitCode, 0);

    const QList<StandInLaunch> expected = {{QStringLiteral("google-chrome"), {fileLink}},
                                           {QStringLiteral("google-chrome"), {fileLink}}};
    EXPECT_EQ(launchesAfter(2), expected);
}

// A private target stays private whatever its browser is called: a Mac browser that is not here
// (Arc) opens in a private window of the browser that takes a missing browser's links, and a
// browser written as its desktop id opens with its own private flag.
TEST_F(LinksThatOnceWentAstrayTest, APrivateTargetNeverOpensANormalWindow) {
    BrowserTarget arc = browserTarget(QStringLiteral("ARC"), QStringLiteral("Arc Private"),
                                      QStringLiteral("company.thebrowser.Browser"));
    arc.opensPrivately = true;
    BrowserTarget byDesktopID =
        browserTarget(QStringLiteral("FIREFOX-DESKTOP"), QStringLiteral("Firefox Private"),
                      QStringLiteral("firefox"));
    byDesktopID.opensPrivately = true;
    AppConfig config = pickerOff();
    config.targets << arc << byDesktopID;
    config = withRule(config, QStringLiteral("arc.test"), arc.id);
    startWith(withRule(config, QStringLiteral("desktop-id.test"), byDesktopID.id));

    const QString toArc = QStringLiteral("https://arc.test/x");
    ASSERT_EQ(vorlotap->send({toArc}).exitCode, 0);
    const QList<StandInLaunch> first = launchesAfter(1);
    ASSERT_EQ(first.size(), 1);
    const QList<StandInLaunch> privateWindows = {
        {QStringLiteral("google-chrome"), {QStringLiteral("--incognito"), toArc}},
        {QStringLiteral("firefox"), {QStringLiteral("--private-window"), toArc}}};
    EXPECT_TRUE(privateWindows.contains(first.first()))
        << first.first().desktopID.toStdString() << ": "
        << first.first().arguments.join(u' ').toStdString();

    const QString toFirefox = QStringLiteral("https://desktop-id.test/x");
    ASSERT_EQ(vorlotap->send({toFirefox}).exitCode, 0);
    const QList<StandInLaunch> both = launchesAfter(2);
    ASSERT_EQ(both.size(), 2);
    EXPECT_EQ(both.last(), StandInLaunch({QStringLiteral("firefox"),
                                          {QStringLiteral("--private-window"), toFirefox}}));
    EXPECT_FALSE(vorlotap->log().contains(QStringLiteral("No private launch path")))
        << vorlotap->log().toStdString();
}

// A browser entry whose program is a wrapper that hands the link to the default browser, which is
// Vorlotap: the link comes back once, goes to the safe fallback, and goes round no more.
TEST_F(LinksThatOnceWentAstrayTest, ABrowserThatHandsLinksBackToVorlotapDoesNotLoop) {
    const QString runs = vorlotap->home() + QStringLiteral("/wrapper-runs");
    const QString wrapper = vorlotap->home() + QStringLiteral("/wrap");
    QFile script(wrapper);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho run >> '" + QFile::encodeName(runs) +
                 "'\nexec xdg-open \"$1\"\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile entry(browsers.applicationsFolder() + QStringLiteral("/wrapped.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Wrapped\nExec=" +
                QFile::encodeName(wrapper) + " %u\n");
    entry.close();
    const BrowserTarget wrapped = browserTarget(
        QStringLiteral("WRAPPED"), QStringLiteral("Wrapped"), QStringLiteral("wrapped"));
    AppConfig config = pickerOff();
    config.targets.append(wrapped);
    startWith(withRule(config, QStringLiteral("loop.test"), wrapped.id));

    const QString link = QStringLiteral("https://loop.test/x");
    ASSERT_EQ(vorlotap->send({link}).exitCode, 0);

    // The safe fallback is the first known browser installed, or the desktop's other handler.
    const QList<StandInLaunch> launches = launchesAfter(1);
    ASSERT_EQ(launches.size(), 1) << vorlotap->log().toStdString();
    EXPECT_EQ(launches.first().arguments, QStringList{link});
    EXPECT_TRUE(vorlotap->waitForLog(QStringLiteral("A link came back moments after it was opened "
                                                    "with wrapped")))
        << vorlotap->log().toStdString();
    QFile ran(runs);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), QByteArray("run\n"));
}

// The same link sent twice in a moment (a double click in a terminal) is no comeback: nothing that
// Vorlotap started sent it, and both open where the rule says, not in the safe fallback.
TEST_F(LinksThatOnceWentAstrayTest, ALinkSentTwiceInAMomentOpensTwiceWhereItsRuleSays) {
    const BrowserTarget firefox = browserTarget(
        QStringLiteral("FIREFOX"), QStringLiteral("Firefox"), QStringLiteral("firefox"));
    AppConfig config = pickerOff();
    config.targets.append(firefox);
    startWith(withRule(config, QStringLiteral("twice.test"), firefox.id));

    const QString link = QStringLiteral("https://twice.test/x");
    ASSERT_EQ(vorlotap->send({link}).exitCode, 0);
    ASSERT_EQ(vorlotap->send({link}).exitCode, 0);
    const StandInLaunch inFirefox{QStringLiteral("firefox"), {link}};
    EXPECT_EQ(launchesAfter(2), QList({inFirefox, inFirefox})) << vorlotap->log().toStdString();
}

// A link longer than one argument may be fails every launch the same way: the log says so.
TEST_F(LinksThatOnceWentAstrayTest, ALinkTooLongForACommandLineIsLoggedWithTheRealCause) {
    startWith(pickerOff());
    const QString link = QStringLiteral("https://long.test/") + QString(200 * 1024, u'a');
    ASSERT_EQ(vorlotap->send({QStringLiteral("--text")}, link.toUtf8() + '\n').exitCode, 0);

    ASSERT_TRUE(vorlotap->waitForLog(QStringLiteral("No browser available to open <private> (last "
                                                    "failure: ")))
        << vorlotap->log().right(4000).toStdString();
    const QString log = vorlotap->log();
    const QString last = log.mid(log.indexOf(QStringLiteral("No browser available")));
    EXPECT_TRUE(last.section(u'\n', 0, 0).contains(QStringLiteral("Argument list too long")))
        << last.section(u'\n', 0, 0).toStdString();
    EXPECT_TRUE(browsers.launches().isEmpty());
}

} // namespace
