#include "links/URLEventHandler.h"
#include "LinkHandlingDoubles.h"
#include "QtPrinters.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

BrowserTarget target(const char *id, bool shown = true) {
    BrowserTarget t;
    t.id = QString::fromLatin1(id);
    t.name = t.id;
    t.browserBundleID = QStringLiteral("org.example.") + t.id;
    t.isEnabled = shown;
    return t;
}

RoutingRule rule(const char *pattern, const char *targetID) {
    return {QStringLiteral("rule-") + QString::fromLatin1(targetID), QString::fromLatin1(pattern),
            QString::fromLatin1(targetID)};
}

// Picker on with targets A and B; links to rule.example open in B.
AppConfig pickerConfig() {
    AppConfig config;
    config.targets = {target("A"), target("B")};
    config.rules = {rule("rule.example", "B")};
    return config;
}

Link link(const char *text) {
    return *Link::parse(QString::fromUtf8(text));
}

class URLEventHandlerTest : public ::testing::Test {
protected:
    URLEventHandlerTest() {
        config.live = pickerConfig();
        handler.install();
    }
    void launch() {
        handler.setReady();
        handler.drainPending();
    }
    QStringList presentedLinks() const {
        QStringList links;
        for (const FakePicker::Session &session : picker.presented)
            links.append(session.link);
        return links;
    }

    MemoryLiveConfig config;
    RecordingOpener opener;
    FakePicker picker;
    RecordingHud hud;
    int beeps = 0;
    URLEventHandler handler{config, opener, picker, hud, [this] { ++beeps; }};
};

} // namespace

TEST_F(URLEventHandlerTest, LinksWaitForLaunchThenGoOneByOneAroundEachPicker) {
    handler.enqueue(link("https://first.example/1"));
    handler.enqueue(link("https://rule.example/2"));
    handler.enqueue(link("https://third.example/3"));
    EXPECT_TRUE(picker.presented.isEmpty());
    EXPECT_TRUE(opener.opened.isEmpty());

    launch();
    EXPECT_EQ(presentedLinks(), QStringList{"https://first.example/1"});
    EXPECT_EQ(picker.presented.first().targetIDs, (QStringList{"A", "B"}));
    EXPECT_FALSE(picker.presented.first().preview);
    EXPECT_EQ(handler.pendingURLs().size(), 2);

    handler.enqueue(link("https://fourth.example/4")); // arrives while the picker is up
    EXPECT_TRUE(opener.opened.isEmpty());

    picker.finish();
    EXPECT_EQ(opener.opened, QStringList{"B https://rule.example/2"});
    EXPECT_EQ(presentedLinks(),
              (QStringList{"https://first.example/1", "https://third.example/3"}));

    picker.finish();
    EXPECT_EQ(presentedLinks().last(), QStringLiteral("https://fourth.example/4"));
    picker.finish();
    EXPECT_TRUE(handler.pendingURLs().isEmpty());
}

TEST_F(URLEventHandlerTest, AcceptsOnlyWebAndFileLinksAndPassesThemOnUnchanged) {
    config.live.alwaysAsk = false;
    config.live.fallbackTargetID = QStringLiteral("B");
    launch();
    const std::pair<const char *, bool> cases[] = {
        {"HTTPS://Example.org/a%20b", true}, {"http://example.org/", true},
        {"file:///tmp/page.html", true},     {"mailto:someone@example.org", false},
        {"ftp://example.org/file", false},   {"javascript:alert(1)", false},
    };
    for (const auto &[text, accepted] : cases) {
        opener.opened.clear();
        handler.enqueue(link(text));
        const QStringList expected =
            accepted ? QStringList{QStringLiteral("B ") + QString::fromUtf8(text)} : QStringList{};
        EXPECT_EQ(opener.opened, expected) << text;
    }
}

TEST_F(URLEventHandlerTest, ActsOnEachRoutingOutcome) {
    struct Case {
        const char *what;
        AppConfig config;
        QStringList opened;
        int pickers;
    };
    AppConfig paused = pickerConfig();
    paused.pickerPaused = true;
    paused.fallbackTargetID = QStringLiteral("A");
    AppConfig pickerOff = pickerConfig();
    pickerOff.alwaysAsk = false;
    pickerOff.fallbackTargetID = QStringLiteral("B");
    AppConfig allHidden = pickerConfig();
    allHidden.targets = {target("A", false), target("H", false)};
    allHidden.fallbackTargetID = QStringLiteral("H");
    AppConfig noTargets;
    noTargets.alwaysAsk = false;
    const Case cases[] = {
        {"rule", pickerConfig(), {"B https://rule.example/x"}, 0},
        {"paused: the fallback even for a rule", paused, {"A https://rule.example/x"}, 0},
        {"picker off: the fallback target", pickerOff, {"B https://rule.example/x"}, 0},
        {"nothing shown: the hidden fallback target", allHidden, {"H https://rule.example/x"}, 0},
        {"no target at all: the safe fallback",
         noTargets,
         {"safe-fallback https://rule.example/x"},
         0},
    };
    launch();
    for (const Case &c : cases) {
        opener.opened.clear();
        config.live = c.config;
        handler.enqueue(link("https://rule.example/x"));
        EXPECT_EQ(opener.opened, c.opened) << c.what;
        EXPECT_TRUE(picker.presented.isEmpty()) << c.what;
    }
}

TEST_F(URLEventHandlerTest, RoutesEachLinkOnTheConfigurationReloadedJustBefore) {
    launch();
    AppConfig edited = pickerConfig();
    edited.rules = {rule("*.example", "A")};
    config.onDisk = edited;
    handler.enqueue(link("https://rule.example/x"));
    EXPECT_EQ(opener.opened, QStringList{"A https://rule.example/x"});

    AppConfig pickerEdit = pickerConfig();
    pickerEdit.targets = {target("C")};
    config.onDisk = pickerEdit;
    handler.enqueue(link("https://other.example/y"));
    ASSERT_EQ(picker.presented.size(), 1);
    EXPECT_EQ(picker.presented.first().targetIDs, QStringList{"C"});
    EXPECT_EQ(picker.presented.first().snapshot, pickerEdit);
}

TEST_F(URLEventHandlerTest, ALinkArrivingWhileAnotherOpensWaitsItsTurn) {
    launch();
    opener.whileOpening = [this] {
        handler.enqueue(link("https://rule.example/second"));
        EXPECT_EQ(opener.opened.size(), 1); // not routed inside the first link's opening
    };
    handler.enqueue(link("https://rule.example/first"));
    EXPECT_EQ(opener.opened,
              (QStringList{"B https://rule.example/first", "B https://rule.example/second"}));
}

TEST_F(URLEventHandlerTest, AReplacedSessionsLinkGoesBackToTheHeadOfTheQueue) {
    launch();
    handler.enqueue(link("https://first.example/"));
    handler.enqueue(link("https://second.example/"));
    picker.onReplacedLink(link("https://first.example/"));
    picker.finish();
    EXPECT_EQ(presentedLinks().last(), QStringLiteral("https://first.example/"));
    picker.finish();
    EXPECT_EQ(presentedLinks().last(), QStringLiteral("https://second.example/"));
}

TEST_F(URLEventHandlerTest, ReadsLinkTextLenientlyAndBeepsAtUnreadableText) {
    launch();
    config.live.rules = {rule("*", "B")};
    handler.handleGetURLEvent(QStringLiteral(" https://rule.example/a b "));
    handler.handleGetURLEvent(std::nullopt);
    EXPECT_EQ(beeps, 0);
    handler.handleGetURLEvent(QStringLiteral("no link here"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(opener.opened, QStringList{"B https://rule.example/a%20b"});
}

TEST_F(URLEventHandlerTest, PlainTextRoutesItsFirstWebLinkOrShowsNoLinkFound) {
    launch();
    config.live.rules = {rule("*", "B")};
    handler.handlePlainText(QStringLiteral("mail someone@example.org or see www.example.org/x."));
    EXPECT_EQ(opener.opened, QStringList{"B https://www.example.org/x"});
    EXPECT_TRUE(hud.shown.isEmpty());

    handler.handlePlainText(QStringLiteral("just someone@example.org"));
    EXPECT_EQ(hud.shown, QStringList{"No link found|exclamationmark.circle"});
    EXPECT_EQ(opener.opened.size(), 1);
}

TEST_F(URLEventHandlerTest, ArgumentsThatNameExistingFilesBecomeFileLinks) {
    QTemporaryDir dir;
    QFile webloc(dir.filePath(QStringLiteral("saved link.url")));
    ASSERT_TRUE(webloc.open(QIODevice::WriteOnly));
    webloc.write("[InternetShortcut]\r\nURL=https://rule.example/from-file\r\n");
    webloc.close();
    QFile page(dir.filePath(QStringLiteral("page.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    config.live.rules = {rule("*", "B")};
    config.live.alwaysAsk = false;
    config.live.fallbackTargetID = QStringLiteral("A");
    launch();

    handler.openArguments(
        {QStringLiteral("saved link.url"), QStringLiteral("https://rule.example/x"),
         dir.filePath(QStringLiteral("page.html")), QStringLiteral("missing.html"),
         QStringLiteral("://"), QStringLiteral(":/")},
        dir.path());

    const QString pageLink = Link::fromLocalFile(dir.filePath(QStringLiteral("page.html"))).text;
    EXPECT_EQ(opener.opened, (QStringList{"B https://rule.example/from-file",
                                          "B https://rule.example/x", "A " + pageLink}));
    // "missing.html" is neither a file nor a link; nor are "://" and ":/", which Qt alone would
    // read as its resource root.
    EXPECT_EQ(beeps, 3);
}

// A path names a file whether or not the file is still there, as its file link does: a link file
// that is gone is routed as the file link, which is what its file:// form gets.
TEST_F(URLEventHandlerTest, PathArgumentsBecomeFileLinksEvenWhenTheFileIsGone) {
    QTemporaryDir dir;
    config.live.rules = {rule("*", "B")};
    config.live.alwaysAsk = false;
    config.live.fallbackTargetID = QStringLiteral("A");
    launch();
    const QString gone = dir.filePath(QStringLiteral("x/gone.webloc"));

    handler.openArguments({gone, QStringLiteral("./gone.url"), QStringLiteral("../up/gone.url"),
                           Link::fromLocalFile(gone).text},
                          dir.path());

    const auto fileLink = [&](const QString &path) {
        return QStringLiteral("A ") + Link::fromLocalFile(QDir::cleanPath(path)).text;
    };
    EXPECT_EQ(
        opener.opened,
        (QStringList{fileLink(gone), fileLink(dir.filePath(QStringLiteral("gone.url"))),
                     fileLink(dir.filePath(QStringLiteral("../up/gone.url"))), fileLink(gone)}));
    EXPECT_EQ(beeps, 0);
}

TEST_F(URLEventHandlerTest, LogsWhatItDropsWithoutTheLinkItself) {
    launch();
    LogCapture log;
    handler.enqueue(link("MAILTO:secret@example.org"));
    handler.handleGetURLEvent(QStringLiteral("secret text"));
    handler.handleGetURLEvent(std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("links"),
                             QStringLiteral("Ignoring unsupported URL scheme MAILTO")));
    EXPECT_TRUE(log.contains(QStringLiteral("links"),
                             QStringLiteral("Unparseable URL from the command line: <private>")));
    EXPECT_TRUE(
        log.contains(QStringLiteral("links"), QStringLiteral("GURL event without a URL string")));
    for (const LogCapture::Message &message : log.all())
        EXPECT_FALSE(message.text.contains(QStringLiteral("secret"))) << message.text.toStdString();
}

TEST_F(URLEventHandlerTest, ABurstIsRoutedInOrderAFewLinksPerTurnOfTheEventLoop) {
    launch();
    QStringList burst;
    QStringList expected;
    for (int i = 1; i <= 3 * URLEventHandler::linksPerTurn + 1; ++i) {
        burst.append(QStringLiteral("https://rule.example/%1").arg(i));
        expected.append(QStringLiteral("B https://rule.example/%1").arg(i));
    }
    handler.openArguments(burst, QDir::tempPath());
    // The rest waits, so that the event loop can take the next hand-off meanwhile.
    EXPECT_EQ(opener.opened, expected.mid(0, URLEventHandler::linksPerTurn));

    handler.enqueue(link("https://rule.example/late"));
    expected.append(QStringLiteral("B https://rule.example/late"));
    EXPECT_TRUE(waitUntil([&] { return opener.opened.size() >= expected.size(); }));
    EXPECT_EQ(opener.opened, expected);
}

TEST_F(URLEventHandlerTest, OnceQuittingEveryWaitingLinkIsRoutedAtOnceWithoutAPicker) {
    const struct {
        const char *what;
        QString fallbackTargetID;
        QString fallback;
    } cases[] = {
        {"the fallback target A", QStringLiteral("A"), QStringLiteral("A ")},
        {"the fallback target B", QStringLiteral("B"), QStringLiteral("B ")},
    };
    for (const auto &c : cases) {
        URLEventHandler quitting{config, opener, picker, hud, {}};
        quitting.install();
        config.live.fallbackTargetID = c.fallbackTargetID;
        opener.opened.clear();
        picker.presented.clear();
        quitting.setReady();
        quitting.enqueue(link("https://picked.example/0"));
        QStringList expected;
        for (int i = 1; i <= URLEventHandler::linksPerTurn + 1; ++i) {
            quitting.enqueue(*Link::parse(QStringLiteral("https://waiting.example/%1").arg(i)));
            expected.append(c.fallback + QStringLiteral("https://waiting.example/%1").arg(i));
        }
        quitting.enqueue(link("https://rule.example/last"));
        expected.append(QStringLiteral("B https://rule.example/last"));

        quitting.routeAllWithoutPicker();
        EXPECT_TRUE(opener.opened.isEmpty()) << c.what << ": the picker on screen holds the queue";
        picker.finish(); // quitting ends it
        EXPECT_EQ(opener.opened, expected) << c.what;

        quitting.enqueue(link("https://late.example/"));
        EXPECT_EQ(opener.opened.last(), c.fallback + QStringLiteral("https://late.example/"))
            << c.what;
        EXPECT_EQ(picker.presented.size(), 1) << c.what;
        EXPECT_TRUE(quitting.pendingURLs().isEmpty()) << c.what;
    }
}
