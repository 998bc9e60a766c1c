#include "services/DefaultBrowserService.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeSchemeHandlers.h"
#include "platform/testing/FakeSettingsPages.h"
#include "support/LogCapture.h"
#include "support/RefusedWrites.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class DefaultBrowserServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
            savedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    }
    void TearDown() override {
        if (savedConfigHome)
            qputenv("XDG_CONFIG_HOME", *savedConfigHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

    QString previousBrowser() const {
        return UserDefaults::value(UserDefaults::previousDefaultBrowserKey).toString();
    }

    // Runs the request and returns how often the change was announced once it ended.
    int requestAndCountAnnouncements() {
        QSignalSpy announced(&service, &DefaultBrowserService::defaultBrowserDidChange);
        service.setAsDefaultBrowser();
        QCoreApplication::processEvents();
        return int(announced.count());
    }

    QTemporaryDir configHome;
    std::optional<QByteArray> savedConfigHome;
    FakeSchemeHandlers handlers;
    FakeSettingsPages settingsPages;
    DefaultBrowserService service{handlers, settingsPages, QStringLiteral("vorlotap")};
};

TEST_F(DefaultBrowserServiceTest, IsDefaultOnlyWhenHttpsGoesToExactlyThisEntry) {
    const struct {
        std::optional<QString> httpsHandler;
        std::optional<QString> httpHandler;
        bool expected;
    } cases[] = {
        {QStringLiteral("vorlotap"), std::nullopt, true},
        {QStringLiteral("firefox"), QStringLiteral("vorlotap"), false},
        {QStringLiteral("Vorlotap"), std::nullopt, false},
        {std::nullopt, QStringLiteral("vorlotap"), false},
    };
    for (const auto &c : cases) {
        handlers.handlers.clear();
        if (c.httpsHandler)
            handlers.handlers.insert(QStringLiteral("https"), *c.httpsHandler);
        if (c.httpHandler)
            handlers.handlers.insert(QStringLiteral("http"), *c.httpHandler);
        EXPECT_EQ(service.isDefaultBrowser(), c.expected)
            << c.httpsHandler.value_or(QStringLiteral("(none)")).toStdString();
    }
}

const QStringList everyWebType = {QStringLiteral("http=vorlotap"), QStringLiteral("https=vorlotap"),
                                  QStringLiteral("text/html=vorlotap"),
                                  QStringLiteral("application/xhtml+xml=vorlotap")};

TEST_F(DefaultBrowserServiceTest, TakesHttpThenHttpsAndRemembersThePreviousBrowser) {
    handlers.handlers = {{QStringLiteral("http"), QStringLiteral("firefox-esr")},
                         {QStringLiteral("https"), QStringLiteral("firefox-esr")}};

    EXPECT_EQ(requestAndCountAnnouncements(), 1);
    EXPECT_EQ(handlers.requests, everyWebType);
    EXPECT_TRUE(service.isDefaultBrowser());
    EXPECT_EQ(previousBrowser(), QStringLiteral("firefox-esr"));
    EXPECT_EQ(settingsPages.defaultApplicationsOpened, 0);

    // Asking again while already the default must not make Vorlotap its own fallback.
    EXPECT_EQ(requestAndCountAnnouncements(), 1);
    EXPECT_EQ(previousBrowser(), QStringLiteral("firefox-esr"));
}

// The browser Vorlotap replaces is where links go that nothing else can open. When it cannot be
// noted down, Vorlotap does not take its place, and the one who asked hears why.
TEST_F(DefaultBrowserServiceTest, APreviousBrowserThatCannotBeRememberedLeavesTheDefaultAsItWas) {
    // Larger than the refused writes let through.
    const QByteArray frame(600, 'f');
    for (const auto &way : refusedWriteWays(configHome.path())) {
        SCOPED_TRACE(way->what());
        ASSERT_TRUE(UserDefaults::setValue(UserDefaults::settingsFrameKey, frame));
        handlers.handlers = {{QStringLiteral("http"), QStringLiteral("firefox-esr")},
                             {QStringLiteral("https"), QStringLiteral("firefox-esr")}};
        handlers.requests.clear();
        QStringList heard;
        QSignalSpy announced(&service, &DefaultBrowserService::defaultBrowserDidChange);
        const LogCapture log;

        way->refuse();
        service.setAsDefaultBrowser([&heard](const QString &why) { heard.append(why); });
        way->allow();
        QCoreApplication::processEvents();

        EXPECT_TRUE(handlers.requests.isEmpty()) << handlers.requests.join(u' ').toStdString();
        EXPECT_FALSE(service.isDefaultBrowser());
        EXPECT_EQ(announced.count(), 1);
        ASSERT_EQ(heard.size(), 1);
        EXPECT_TRUE(heard.first().startsWith(
            QStringLiteral("Vorlotap couldn\u2019t become the default browser: ")));
        EXPECT_TRUE(heard.first().contains(QStringLiteral("firefox-esr")));
        EXPECT_TRUE(heard.first().contains(UserDefaults::filePath()));
        EXPECT_TRUE(log.contains(QStringLiteral("login-item"), QStringLiteral("firefox-esr")));
        EXPECT_EQ(previousBrowser(), QString());

        // Noted down once, it needs no write the next time.
        ASSERT_TRUE(UserDefaults::setValue(UserDefaults::previousDefaultBrowserKey,
                                           QStringLiteral("firefox-esr")));
        heard.clear();
        way->refuse();
        service.setAsDefaultBrowser([&heard](const QString &why) { heard.append(why); });
        way->allow();
        QCoreApplication::processEvents();
        EXPECT_TRUE(heard.isEmpty()) << heard.join(u' ').toStdString();
        EXPECT_TRUE(service.isDefaultBrowser());
        QFile::remove(UserDefaults::filePath());
    }
}

TEST_F(DefaultBrowserServiceTest, RefusedHttpOpensTheSettingsPageAndStops) {
    handlers.failures.insert(QStringLiteral("http"), QStringLiteral("not installed"));

    EXPECT_EQ(requestAndCountAnnouncements(), 1);
    EXPECT_EQ(handlers.requests, QStringList({QStringLiteral("http=vorlotap")}));
    EXPECT_EQ(settingsPages.defaultApplicationsOpened, 1);
    EXPECT_FALSE(service.isDefaultBrowser());
}

TEST_F(DefaultBrowserServiceTest, FailedHttpsIsLoggedWithoutOpeningSettings) {
    handlers.failures.insert(QStringLiteral("https"), QStringLiteral("read-only mimeapps.list"));
    LogCapture log;

    EXPECT_EQ(requestAndCountAnnouncements(), 1);
    EXPECT_EQ(settingsPages.defaultApplicationsOpened, 0);
    EXPECT_FALSE(service.isDefaultBrowser());
    EXPECT_TRUE(
        log.contains(QStringLiteral("login-item"), QStringLiteral("read-only mimeapps.list")));
}

// Started from a build folder, Vorlotap has no desktop entry yet: the desktop cannot make it the
// default until the entry is installed, and what still fails is told to the one who asked.
TEST_F(DefaultBrowserServiceTest, InstallsItsMissingEntryFirstAndReportsWhatStillFails) {
    const struct {
        const char *name;
        std::optional<QString> installError; // what installing the entry says
        std::optional<QString> httpRefusal;
        QStringList requests;
        bool becomesDefault;
        QString reported; // a fragment of what the asker hears; empty when nothing
    } cases[] = {
        {"the entry is installed, then every web type taken",
         std::nullopt,
         std::nullopt,
         everyWebType,
         true,
         {}},
        {"the entry cannot be written",
         QStringLiteral("Permission denied"),
         std::nullopt,
         {},
         false,
         QStringLiteral("Permission denied")},
        {"the desktop refuses even then",
         std::nullopt,
         QStringLiteral("mimeapps.list is read-only"),
         {"http=vorlotap"},
         false,
         QStringLiteral("mimeapps.list is read-only")},
    };
    for (const auto &c : cases) {
        FakeSchemeHandlers desktop;
        desktop.installed.clear();
        if (c.httpRefusal)
            desktop.failures.insert(QStringLiteral("http"), *c.httpRefusal);
        int installs = 0;
        DefaultBrowserService withoutEntry(
            desktop, settingsPages, QStringLiteral("vorlotap"), [&]() -> std::optional<QString> {
                ++installs;
                if (!c.installError)
                    desktop.installed.append(QStringLiteral("vorlotap"));
                return c.installError;
            });
        QStringList heard;
        QSignalSpy announced(&withoutEntry, &DefaultBrowserService::defaultBrowserDidChange);

        withoutEntry.setAsDefaultBrowser([&heard](const QString &why) { heard.append(why); });
        QCoreApplication::processEvents();

        EXPECT_EQ(installs, 1) << c.name;
        EXPECT_EQ(desktop.requests, c.requests) << c.name;
        EXPECT_EQ(withoutEntry.isDefaultBrowser(), c.becomesDefault) << c.name;
        EXPECT_EQ(announced.count(), 1) << c.name;
        if (c.reported.isEmpty()) {
            EXPECT_TRUE(heard.isEmpty()) << c.name;
        } else {
            ASSERT_EQ(heard.size(), 1) << c.name;
            EXPECT_TRUE(heard.first().contains(c.reported)) << c.name;
            EXPECT_TRUE(heard.first().startsWith(
                QStringLiteral("Vorlotap couldn\u2019t become the default browser")))
                << c.name;
        }
    }
}

TEST_F(DefaultBrowserServiceTest, AnInstalledEntryIsNotWrittenAgain) {
    int installs = 0;
    DefaultBrowserService withEntry(handlers, settingsPages, QStringLiteral("vorlotap"), [&] {
        ++installs;
        return std::optional<QString>();
    });
    withEntry.setAsDefaultBrowser();
    QCoreApplication::processEvents();
    EXPECT_EQ(installs, 0);
    EXPECT_TRUE(withEntry.isDefaultBrowser());
}

// Each type Vorlotap takes had its own application before: each is remembered under its own key.
// A state file of an older version holds only the browser that had https links, which stands for
// the other types until one of them is found with another application.
TEST_F(DefaultBrowserServiceTest, RemembersWhatHandledEachTypeBefore) {
    using Handlers = QHash<QString, QString>;
    using Stored = std::optional<QString>;
    const struct {
        const char *name;
        Stored rememberedByAnOlderVersion;
        Handlers before;
        Stored http, https, html, xhtml; // the state file's keys afterwards
    } cases[] = {
        {"another application for each type",
         std::nullopt,
         {{"http", "chromium"},
          {"https", "firefox-esr"},
          {"text/html", "org.gnome.Epiphany"},
          {"application/xhtml+xml", "org.gnome.Epiphany"}},
         "chromium",
         "firefox-esr",
         "org.gnome.Epiphany",
         "org.gnome.Epiphany"},
        {"no application for HTML files",
         std::nullopt,
         {{"http", "firefox-esr"}, {"https", "firefox-esr"}},
         "firefox-esr",
         "firefox-esr",
         std::nullopt,
         std::nullopt},
        {"an older version took http and https",
         "firefox-esr",
         {{"http", "vorlotap"}, {"https", "vorlotap"}, {"text/html", "chromium"}},
         std::nullopt,
         "firefox-esr",
         "chromium",
         std::nullopt},
        {"an older version took them, and http went elsewhere since",
         "firefox-esr",
         {{"http", "chromium"}, {"https", "vorlotap"}, {"text/html", "firefox-esr"}},
         "chromium",
         "firefox-esr",
         std::nullopt,
         std::nullopt},
    };
    const auto stored = [](const char *key) -> Stored {
        const QVariant value = UserDefaults::value(key);
        return value.isValid() ? Stored(value.toString()) : std::nullopt;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(UserDefaults::filePath());
        if (c.rememberedByAnOlderVersion) {
            ASSERT_TRUE(UserDefaults::setValue(UserDefaults::previousDefaultBrowserKey,
                                               *c.rememberedByAnOlderVersion));
        }
        handlers.handlers = c.before;
        handlers.requests.clear();

        EXPECT_EQ(requestAndCountAnnouncements(), 1);

        EXPECT_EQ(handlers.requests, everyWebType);
        EXPECT_TRUE(service.isDefaultBrowser());
        EXPECT_EQ(stored(UserDefaults::previousHttpHandlerKey), c.http);
        EXPECT_EQ(stored(UserDefaults::previousDefaultBrowserKey), c.https);
        EXPECT_EQ(stored(UserDefaults::previousHtmlHandlerKey), c.html);
        EXPECT_EQ(stored(UserDefaults::previousXhtmlHandlerKey), c.xhtml);
    }
}

// The desktop may refuse any one type: what it refused is said, and the types after it are not
// asked for. Only a refused http request opens the desktop's settings page.
TEST_F(DefaultBrowserServiceTest, ARefusedTypeIsReportedAndEndsTheRequest) {
    const struct {
        const char *refused;
        int requests;
        int settingsPagesOpened;
        bool becomesDefault;
    } cases[] = {
        {"http", 1, 1, false},
        {"https", 2, 0, false},
        {"text/html", 3, 0, true},
        {"application/xhtml+xml", 4, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refused);
        FakeSchemeHandlers desktop;
        desktop.failures.insert(QString::fromLatin1(c.refused), QStringLiteral("read-only"));
        FakeSettingsPages pages;
        DefaultBrowserService refused(desktop, pages, QStringLiteral("vorlotap"));
        QStringList heard;
        const LogCapture log;

        refused.setAsDefaultBrowser([&heard](const QString &why) { heard.append(why); });
        QCoreApplication::processEvents();

        EXPECT_EQ(desktop.requests, everyWebType.mid(0, c.requests));
        EXPECT_EQ(pages.defaultApplicationsOpened, c.settingsPagesOpened);
        EXPECT_EQ(refused.isDefaultBrowser(), c.becomesDefault);
        ASSERT_EQ(heard.size(), 1);
        EXPECT_TRUE(heard.first().endsWith(QStringLiteral("read-only")));
        EXPECT_TRUE(log.contains(QStringLiteral("login-item"),
                                 QStringLiteral("Default browser change for %1 failed: read-only")
                                     .arg(QString::fromLatin1(c.refused))));
    }
}

} // namespace
