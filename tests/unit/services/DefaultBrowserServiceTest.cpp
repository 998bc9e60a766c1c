#include "services/DefaultBrowserService.h"
#include "platform/UserDefaults.h"
#include "platform/testing/FakeSchemeHandlers.h"
#include "platform/testing/FakeSettingsPages.h"
#include "support/LogCapture.h"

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
        return UserDefaults::open()
            ->value(QString::fromLatin1(UserDefaults::previousDefaultBrowserKey))
            .toString();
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

TEST_F(DefaultBrowserServiceTest, TakesHttpThenHttpsAndRemembersThePreviousBrowser) {
    handlers.handlers = {{QStringLiteral("http"), QStringLiteral("firefox-esr")},
                         {QStringLiteral("https"), QStringLiteral("firefox-esr")}};

    EXPECT_EQ(requestAndCountAnnouncements(), 1);
    EXPECT_EQ(handlers.requests,
              QStringList({QStringLiteral("http=vorlotap"), QStringLiteral("https=vorlotap")}));
    EXPECT_TRUE(service.isDefaultBrowser());
    EXPECT_EQ(previousBrowser(), QStringLiteral("firefox-esr"));
    EXPECT_EQ(settingsPages.defaultApplicationsOpened, 0);

    // Asking again while already the default must not make Vorlotap its own fallback.
    EXPECT_EQ(requestAndCountAnnouncements(), 1);
    EXPECT_EQ(previousBrowser(), QStringLiteral("firefox-esr"));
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

} // namespace
