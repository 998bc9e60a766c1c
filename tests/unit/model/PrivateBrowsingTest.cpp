#include "model/PrivateBrowsing.h"

#include <gtest/gtest.h>

namespace {

using Style = PrivateLaunchStyle;

TEST(PrivateBrowsingRules, LaunchStyleFlagAndWordPerBrowser) {
    const struct {
        const char *bundleID;
        std::optional<Style> style;
        std::optional<QString> flag;
        const char *word;
    } cases[] = {
        {"com.apple.Safari", Style::safariScript, std::nullopt, "Private"},
        {"COM.GOOGLE.CHROME", Style::incognito, QStringLiteral("--incognito"), "Incognito"},
        {"com.brave.Browser", Style::incognito, QStringLiteral("--incognito"), "Incognito"},
        {"org.chromium.Chromium", Style::incognito, QStringLiteral("--incognito"), "Incognito"},
        {"com.vivaldi.Vivaldi", Style::incognito, QStringLiteral("--incognito"), "Incognito"},
        {"com.microsoft.edgemac", Style::inPrivate, QStringLiteral("--inprivate"), "InPrivate"},
        {"com.operasoftware.Opera", Style::privateMode, QStringLiteral("--private"), "Incognito"},
        {"org.mozilla.firefox", Style::privateWindow, QStringLiteral("--private-window"),
         "Private"},
        {"company.thebrowser.Browser", std::nullopt, std::nullopt, "Private"},
        {"company.thebrowser.dia", std::nullopt, std::nullopt, "Private"},
        {"com.kagi.kagimacOS", std::nullopt, std::nullopt, "Private"},
        {" com.google.Chrome", std::nullopt, std::nullopt, "Private"},
        // The desktop ids that launch a known browser name it here too.
        {"firefox", Style::privateWindow, QStringLiteral("--private-window"), "Private"},
        {"Firefox-ESR", Style::privateWindow, QStringLiteral("--private-window"), "Private"},
        {"chromium", Style::incognito, QStringLiteral("--incognito"), "Incognito"},
        {"google-chrome-stable", Style::incognito, QStringLiteral("--incognito"), "Incognito"},
        {"com.microsoft.Edge", Style::inPrivate, QStringLiteral("--inprivate"), "InPrivate"},
        {"opera_opera", Style::privateMode, QStringLiteral("--private"), "Incognito"},
        {" firefox", std::nullopt, std::nullopt, "Private"},
        // Browsers that exist on Linux only.
        {"org.gnome.Epiphany", Style::incognitoMode, QStringLiteral("--incognito-mode"),
         "Incognito"},
        {"org.kde.falkon", Style::privateBrowsing, QStringLiteral("--private-browsing"), "Private"},
        {"librewolf", Style::privateWindow, QStringLiteral("--private-window"), "Private"},
        {"io.gitlab.librewolf-community", Style::privateWindow, QStringLiteral("--private-window"),
         "Private"},
        {"floorp", Style::privateWindow, QStringLiteral("--private-window"), "Private"},
        {"one.ablaze.floorp", Style::privateWindow, QStringLiteral("--private-window"), "Private"},
        {"waterfox", Style::privateWindow, QStringLiteral("--private-window"), "Private"},
        {"io.github.ungoogled_software.ungoogled_chromium", Style::incognito,
         QStringLiteral("--incognito"), "Incognito"},
        {"torbrowser", Style::alwaysPrivate, std::nullopt, "Private"},
        {"start-tor-browser", Style::alwaysPrivate, std::nullopt, "Private"},
        {"", std::nullopt, std::nullopt, "Private"},
    };
    for (const auto &test : cases) {
        const std::optional<Style> style =
            PrivateBrowsing::launchStyle(QString::fromLatin1(test.bundleID));
        EXPECT_EQ(style, test.style) << test.bundleID;
        EXPECT_EQ(PrivateBrowsing::flag(style), test.flag) << test.bundleID;
        EXPECT_EQ(PrivateBrowsing::word(style).toStdString(), test.word) << test.bundleID;
    }
}

TEST(PrivateBrowsingRules, PrivateNameAddsTheWordOnce) {
    const struct {
        const char *name;
        const char *bundleID;
        const char *expected;
    } cases[] = {
        {"Google Chrome", "com.google.Chrome", "Google Chrome Incognito"},
        {"Microsoft Edge", "com.microsoft.edgemac", "Microsoft Edge InPrivate"},
        {"Opera", "com.operasoftware.Opera", "Opera Incognito"},
        {"Firefox", "org.mozilla.firefox", "Firefox Private"},
        {"Safari", "com.apple.Safari", "Safari Private"},
        {"Arc", "company.thebrowser.Browser", "Arc Private"},
        {" \n", "com.google.Chrome", "Incognito"},
        {"  chrome incognito  ", "com.google.Chrome", "chrome incognito"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(PrivateBrowsing::privateName(QString::fromLatin1(test.name),
                                               QString::fromLatin1(test.bundleID))
                      .toStdString(),
                  test.expected);
    }
}

TEST(PrivateBrowsingRules, TargetLabelBuildsOnTheLabelOrTheName) {
    const struct {
        std::optional<QString> shortLabel;
        const char *name;
        const char *bundleID;
        const char *expected;
    } cases[] = {
        {std::nullopt, "Safari", "com.apple.Safari", "Safari Private"},
        {QStringLiteral("Work"), "Google Chrome", "com.google.Chrome", "Work Incognito"},
        {QStringLiteral(" incognito "), "Google Chrome", "com.google.Chrome", "Incognito"},
        {QStringLiteral("  "), "Edge", "com.microsoft.edgemac", "Edge InPrivate"},
        {QStringLiteral("My inprivate"), "Edge", "com.microsoft.edgemac", "My inprivate"},
        {std::nullopt, " ", "org.mozilla.firefox", "Private"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(PrivateBrowsing::targetLabel(test.shortLabel, QString::fromLatin1(test.name),
                                               QString::fromLatin1(test.bundleID))
                      .toStdString(),
                  test.expected);
    }
}

} // namespace
