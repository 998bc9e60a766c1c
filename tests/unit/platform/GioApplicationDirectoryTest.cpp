#include "platform/linux/GioApplicationDirectory.h"
#include "support/StandInBrowsers.h"

#include <QDir>
#include <QFile>
#include <cctype>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct Installed {
    const char *desktopID;
    StandInEntry entry = {};
};

struct LookupCase {
    const char *what;
    QList<Installed> installed;
    const char *bundleID;
    const char *expectedDesktopID; // nullptr: not installed
};

void PrintTo(const LookupCase &lookup, std::ostream *os) {
    *os << lookup.what;
}

const StandInEntry hidden{.hidden = true};
const StandInEntry noDisplay{.noDisplay = true};
const StandInEntry tryExecMissing{.tryExecMissing = true};
const StandInEntry systemWide{.systemWide = true};
const StandInEntry snap{.snap = true};

class GioApplicationDirectoryLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(GioApplicationDirectoryLookup, FindsTheInstalledEntry) {
    StandInBrowsers browsers;
    for (const Installed &installed : GetParam().installed)
        browsers.install(QString::fromUtf8(installed.desktopID), installed.entry);

    const auto application =
        GioApplicationDirectory().application(QString::fromUtf8(GetParam().bundleID));

    if (GetParam().expectedDesktopID)
        EXPECT_EQ(application ? application->bundleID : QStringLiteral("(none)"),
                  QString::fromUtf8(GetParam().expectedDesktopID));
    else
        EXPECT_EQ(application, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GioApplicationDirectoryLookup,
    testing::Values(
        LookupCase{"exact id", {{"google-chrome"}}, "google-chrome", "google-chrome"},
        LookupCase{"id in other letter case", {{"firefox"}}, "FireFox", "firefox"},
        LookupCase{"distribution alias", {{"google-chrome"}}, "com.google.Chrome", "google-chrome"},
        LookupCase{"alias with bundle id in capitals",
                   {{"brave-browser"}},
                   "COM.BRAVE.BROWSER",
                   "brave-browser"},
        LookupCase{"native package beats the Flatpak of the bundle id",
                   {{"firefox"}, {"org.mozilla.firefox"}},
                   "org.mozilla.firefox",
                   "firefox"},
        LookupCase{"Flatpak beats the Snap",
                   {{"firefox_firefox", snap}, {"org.mozilla.firefox"}},
                   "org.mozilla.firefox",
                   "org.mozilla.firefox"},
        LookupCase{"Snap entry", {{"opera_opera", snap}}, "com.operasoftware.Opera", "opera_opera"},
        LookupCase{"second alias", {{"firefox-esr"}}, "org.mozilla.firefox", "firefox-esr"},
        LookupCase{"Flatpak alias of another id",
                   {{"com.microsoft.Edge"}},
                   "com.microsoft.edgemac",
                   "com.microsoft.Edge"},
        LookupCase{"system-wide entry",
                   {{"vivaldi-stable", systemWide}},
                   "com.vivaldi.Vivaldi",
                   "vivaldi-stable"},
        LookupCase{"hidden entry falls through to an alias",
                   {{"org.chromium.Chromium", hidden}, {"chromium"}},
                   "org.chromium.Chromium",
                   "chromium"},
        LookupCase{"hidden", {{"google-chrome", hidden}}, "com.google.Chrome", nullptr},
        LookupCase{"no display is still installed",
                   {{"google-chrome", noDisplay}},
                   "google-chrome",
                   "google-chrome"},
        LookupCase{
            "missing TryExec", {{"opera", tryExecMissing}}, "com.operasoftware.Opera", nullptr},
        LookupCase{"user's hidden entry masks the system one",
                   {{"firefox", hidden}, {"firefox", systemWide}},
                   "firefox",
                   nullptr},
        LookupCase{"aliases belong to their browser only",
                   {{"google-chrome"}},
                   "org.chromium.Chromium",
                   nullptr},
        LookupCase{"nothing installed", {}, "com.apple.Safari", nullptr},
        LookupCase{"empty identifier", {{"google-chrome"}}, "", nullptr}),
    [](const testing::TestParamInfo<LookupCase> &info) {
        std::string name = info.param.what;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(GioApplicationDirectory, ReportsTheEntrysDetails) {
    StandInBrowsers browsers;
    const QString path = browsers.install(
        QStringLiteral("google-chrome"),
        {.name = QStringLiteral("Chrome Stand-in"), .icon = QStringLiteral("/icons/chrome.png")});

    const auto application =
        GioApplicationDirectory().application(QStringLiteral("com.google.Chrome"));

    ASSERT_TRUE(application);
    EXPECT_EQ(
        *application,
        (ApplicationInfo{QStringLiteral("google-chrome"), path, QStringLiteral("Chrome Stand-in"),
                         QStringLiteral("/icons/chrome.png"),
                         QStringLiteral("\"%1\" %U")
                             .arg(browsers.scriptPath(QStringLiteral("google-chrome")))}));
    EXPECT_EQ(GioApplicationDirectory().applicationAt(path), application);
}

TEST(GioApplicationDirectory, IconIsTheThemeNameTheDesktopLooksUp) {
    struct Case {
        const char *icon;
        const char *expected;
    };
    const Case cases[] = {
        {"vivaldi", "vivaldi"},
        {"vivaldi.png", "vivaldi"},
        {"vivaldi.svg", "vivaldi"},
        {"vivaldi.xpm", "vivaldi"},
        {"org.example.Browser", "org.example.Browser"},
        {"/opt/vivaldi/product_logo_256.png", "/opt/vivaldi/product_logo_256.png"},
    };
    StandInBrowsers browsers;
    for (const Case &c : cases) {
        browsers.install(QStringLiteral("vivaldi"), {.icon = QString::fromUtf8(c.icon)});
        const auto application =
            GioApplicationDirectory().application(QStringLiteral("com.vivaldi.Vivaldi"));
        ASSERT_TRUE(application) << c.icon;
        EXPECT_EQ(application->iconName, QString::fromUtf8(c.expected)) << c.icon;
    }
}

TEST(GioApplicationDirectory, EntriesInSubfoldersHavePrefixedIds) {
    StandInBrowsers browsers;
    const QString flat = browsers.install(QStringLiteral("vendor-browser"));
    const QString nested =
        browsers.applicationsFolder() + QStringLiteral("/vendor/browser.desktop");
    QDir().mkpath(browsers.applicationsFolder() + QStringLiteral("/vendor"));
    ASSERT_TRUE(QFile::rename(flat, nested));

    const auto byID = GioApplicationDirectory().application(QStringLiteral("vendor-browser"));
    ASSERT_TRUE(byID);
    EXPECT_EQ(byID->path, nested);
    EXPECT_EQ(GioApplicationDirectory().applicationAt(nested)->bundleID,
              QStringLiteral("vendor-browser"));
}

TEST(GioApplicationDirectory, ApplicationAtRefusesWhatIsNoInstalledEntry) {
    StandInBrowsers browsers;
    const QString hiddenPath = browsers.install(QStringLiteral("firefox"), hidden);

    EXPECT_EQ(GioApplicationDirectory().applicationAt(hiddenPath), std::nullopt);
    EXPECT_EQ(
        GioApplicationDirectory().applicationAt(browsers.home() + QStringLiteral("/none.desktop")),
        std::nullopt);
}

TEST(GioApplicationDirectory, TheChoosableListLeavesOutEntriesKeptOutOfMenus) {
    StandInBrowsers browsers;
    browsers.install(QStringLiteral("firefox"), noDisplay);
    browsers.install(QStringLiteral("google-chrome"));

    QStringList listed;
    for (const ApplicationInfo &application : GioApplicationDirectory().installedApplications())
        listed << application.bundleID;
    EXPECT_EQ(listed, QStringList{QStringLiteral("google-chrome")});
    EXPECT_TRUE(GioApplicationDirectory().application(QStringLiteral("org.mozilla.firefox")));
}

TEST(GioApplicationDirectory, FoldersFollowTheEnvironment) {
    StandInBrowsers browsers;
    const GioApplicationDirectory directory;
    EXPECT_EQ(directory.homeDirectory(), browsers.home());
    EXPECT_EQ(directory.configHome(), browsers.configHome());

    qputenv("XDG_CONFIG_HOME", "/elsewhere/config");
    EXPECT_EQ(directory.configHome(), QStringLiteral("/elsewhere/config"));
    for (const char *unusable : {"relative/config", ""}) {
        qputenv("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ(directory.configHome(), browsers.home() + QStringLiteral("/.config")) << unusable;
    }
}

} // namespace
