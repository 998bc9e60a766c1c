#include "links/SafariPrivateOpener.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeAlertPresenter.h"
#include "platform/testing/FakeScriptRunner.h"

#include <gtest/gtest.h>

namespace {

using OpenError = SafariPrivateOpener::OpenError;

class SafariPrivateOpenerTest : public testing::Test {
protected:
    FakeScriptRunner scripts;
    FakeAccessibilityAccess accessibility;
    FakeAlertPresenter alerts;
    SafariPrivateOpener opener{scripts, accessibility, alerts};
};

TEST_F(SafariPrivateOpenerTest, QuotesTheLinkAsAScriptStringLiteral) {
    const struct {
        const char *link;
        const char *call;
    } cases[] = {
        {"https://example.org/", R"(return openURLInSafariPrivate("https://example.org/"))"},
        // Backslashes are doubled first, so the backslash of an escaped quote is not doubled.
        {R"(https://x.org/?q="a\b")",
         R"(return openURLInSafariPrivate("https://x.org/?q=\"a\\b\""))"},
        {R"(https://x.org/\")", R"(return openURLInSafariPrivate("https://x.org/\\\""))"},
        {"https://x.org/'$(id)'&é", R"(return openURLInSafariPrivate("https://x.org/'$(id)'&é"))"},
    };
    for (const auto &c : cases) {
        const QString source = SafariPrivateOpener::scriptSource(QString::fromUtf8(c.link));
        EXPECT_TRUE(source.startsWith("on openURLInSafariPrivate(urlToOpen)\n")) << c.link;
        EXPECT_TRUE(source.endsWith("\nend openURLInSafariPrivate\n\n" + QString::fromUtf8(c.call)))
            << qPrintable(source.right(80));
    }
}

struct ScriptCase {
    const char *what;
    bool trusted;
    ScriptResult::Status status;
    const char *scriptMessage; // the script's own error text, if any
    std::optional<OpenError> error;
    qsizetype scriptsRun;
};

TEST_F(SafariPrivateOpenerTest, ReportsEachWayTheScriptCanEnd) {
    using Status = ScriptResult::Status;
    const QString noWindow = QStringLiteral("Safari did not open a Private window");
    const std::vector<ScriptCase> cases = {
        {"success", true, Status::succeeded, nullptr, std::nullopt, 1},
        {"untrusted: nothing is run", false, Status::succeeded, nullptr,
         OpenError::accessibilityDenied(), 0},
        {"cannot create", true, Status::couldNotCreate, nullptr,
         OpenError::scriptFailed("Could not create the Safari Private script."), 1},
        {"script error with its own message", true, Status::failed,
         "Safari did not open a Private window", OpenError::scriptFailed(noWindow), 1},
        {"script error without a message", true, Status::failed, nullptr,
         OpenError::scriptFailed("Safari Private scripting failed."), 1},
    };
    for (const ScriptCase &c : cases) {
        scripts.sources.clear();
        accessibility.trusted = c.trusted;
        scripts.result.status = c.status;
        scripts.result.errorMessage.reset();
        if (c.scriptMessage)
            scripts.result.errorMessage = QString::fromUtf8(c.scriptMessage);
        EXPECT_EQ(opener.open("https://example.org/"), c.error) << c.what;
        EXPECT_EQ(scripts.sources.size(), c.scriptsRun) << c.what;
    }
    EXPECT_EQ(accessibility.prompts, 0);
}

TEST_F(SafariPrivateOpenerTest, DescribesEachError) {
    EXPECT_EQ(OpenError::scriptFailed("as it was").errorDescription(), "as it was");
    EXPECT_EQ(OpenError::accessibilityDenied().errorDescription(),
              QString::fromUtf8("Safari Private needs Accessibility access so Vorlotap can use "
                                "Safari’s Private Browsing menu."));
}

// Access is the user's to grant; no setting here makes Safari scriptable, so a failed script
// gets only "OK", and neither alert points to another system's settings.
TEST_F(SafariPrivateOpenerTest, FailureAlertOffersWhatCanHelpByTheKindOfError) {
    const QString settings = "Open Accessibility Settings";
    const struct {
        OpenError error;
        QStringList buttons;
        int answer;
        int settingsOpened;
        QString advice;
    } cases[] = {
        {OpenError::scriptFailed("boom"), {"OK"}, 0, 0, "choose another browser for this target"},
        {OpenError::scriptFailed("boom"), {"OK"}, -1, 0, "choose another browser for this target"},
        {OpenError::accessibilityDenied(), {settings, "OK"}, 0, 1, "accessibility settings"},
        {OpenError::accessibilityDenied(), {settings, "OK"}, 1, 0, "accessibility settings"},
        {OpenError::accessibilityDenied(), {settings, "OK"}, -1, 0, "accessibility settings"},
    };
    for (const auto &c : cases) {
        alerts.shown.clear();
        accessibility.settingsOpened = 0;
        alerts.answer = c.answer;
        opener.presentFailure(c.error);
        ASSERT_EQ(alerts.shown.size(), 1);
        const Alert &alert = alerts.shown.first();
        EXPECT_EQ(alert.buttons, c.buttons);
        EXPECT_EQ(alert.style, Alert::Style::warning);
        EXPECT_FALSE(alert.activatesApplication);
        EXPECT_EQ(alert.messageText, QString::fromUtf8("Couldn’t open Safari Private"));
        EXPECT_TRUE(alert.informativeText.startsWith(c.error.errorDescription() + "\n\n"));
        EXPECT_TRUE(alert.informativeText.contains(c.advice))
            << alert.informativeText.toStdString();
        for (const char *elsewhere : {"macOS", "System Settings", "Privacy & Security"})
            EXPECT_FALSE(alert.informativeText.contains(QString::fromUtf8(elsewhere)))
                << alert.informativeText.toStdString();
        EXPECT_EQ(accessibility.settingsOpened, c.settingsOpened) << c.answer;
    }
}

TEST_F(SafariPrivateOpenerTest, ReportsWhetherAccessibilitySettingsOpened) {
    accessibility.settingsExist = true;
    EXPECT_TRUE(opener.openAccessibilitySettings());
    accessibility.settingsExist = false;
    EXPECT_FALSE(opener.openAccessibilitySettings());
}

} // namespace
