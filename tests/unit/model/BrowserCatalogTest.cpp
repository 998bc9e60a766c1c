#include "model/BrowserCatalog.h"
#include "model/KnownBrowser.h"
#include "platform/testing/FakeApplicationDirectory.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A target as "name / short label / kind / profile folder / private", as people read them.
QString row(const BrowserTarget &target) {
    return QStringList{target.name, target.shortLabel.value_or(QStringLiteral("(none)")),
                       caseName(target.kind),
                       target.profileDirectory.value_or(QStringLiteral("(none)")),
                       target.opensPrivately ? QStringLiteral("private") : QStringLiteral("-")}
        .join(QStringLiteral(" / "));
}

QStringList rows(const QList<BrowserTarget> &targets) {
    QStringList result;
    for (const BrowserTarget &target : targets)
        result << row(target);
    return result;
}

// A fake desktop with a real, temporary home for the Chromium data folders.
class BrowserCatalogTest : public testing::Test {
protected:
    BrowserCatalogTest() { applications.setHomeDirectory(home.path()); }

    void install(KnownBrowser browser) { applications.install(browser.bundleID()); }

    QString makeFolder(const QString &relativePath) {
        const QString path = home.path() + QLatin1Char('/') + relativePath;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }

    void writeLocalState(const QString &dataFolder, const QByteArray &contents) {
        QFile file(makeFolder(dataFolder) + QStringLiteral("/Local State"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    QTemporaryDir home;
    FakeApplicationDirectory applications;
    BrowserCatalog catalog{applications};
};

TEST_F(BrowserCatalogTest, KnownBrowserFromBundleIDIgnoresCaseOnly) {
    struct Case {
        const char *bundleID;
        std::optional<KnownBrowser> expected;
    };
    const Case cases[] = {
        {"com.apple.Safari", KnownBrowser::safari},
        {"COM.APPLE.SAFARI", KnownBrowser::safari},
        {"com.microsoft.EdgeMac", KnownBrowser::edge},
        {"com.kagi.kagimacOS", KnownBrowser::orion},
        {"com.apple.Safari ", std::nullopt},
        {" org.mozilla.firefox", std::nullopt},
        {"google-chrome", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KnownBrowser::fromBundleID(QString::fromUtf8(c.bundleID)), c.expected)
            << c.bundleID;
}

TEST_F(BrowserCatalogTest, InstalledBrowsersFollowTheCatalogOrder) {
    for (KnownBrowser browser :
         {KnownBrowser::orion, KnownBrowser::firefox, KnownBrowser::safari, KnownBrowser::vivaldi})
        install(browser);
    applications.install(QStringLiteral("org.example.NotABrowser"));

    const QList<KnownBrowser> expected = {KnownBrowser::safari, KnownBrowser::firefox,
                                          KnownBrowser::vivaldi, KnownBrowser::orion};
    EXPECT_EQ(KnownBrowser::installed(catalog), expected);
    EXPECT_TRUE(catalog.isInstalled(QStringLiteral("ORG.EXAMPLE.NOTABROWSER")));
    EXPECT_FALSE(catalog.isInstalled(QString()));
    EXPECT_EQ(catalog.applicationURL(QStringLiteral("org.example.NotABrowser")),
              QStringLiteral("/fake/applications/org.example.NotABrowser.desktop"));
}

TEST_F(BrowserCatalogTest, DetectsBrowsersProfilesAndPrivateTwinsInCatalogOrder) {
    for (KnownBrowser browser :
         {KnownBrowser::arc, KnownBrowser::firefox, KnownBrowser::chrome, KnownBrowser::safari})
        install(browser);
    writeLocalState(QStringLiteral(".config/google-chrome"),
                    R"({"profile":{"info_cache":{"Profile 1":{"name":"Work"},
                        "Default":{"name":"Personal"}}}})");

    const QList<BrowserTarget> targets = catalog.detectTargets();

    EXPECT_EQ(rows(targets),
              (QStringList{
                  "Safari / Safari / browser / (none) / -",
                  "Safari Private / Private / browser / (none) / private",
                  "Chrome \u2014 Personal / Personal / chromeProfile / Default / -",
                  "Chrome \u2014 Personal Incognito / Personal Incognito / chromeProfile / "
                  "Default / private",
                  "Chrome \u2014 Work / Work / chromeProfile / Profile 1 / -",
                  "Chrome \u2014 Work Incognito / Work Incognito / chromeProfile / Profile 1 / "
                  "private",
                  "Firefox / Firefox / browser / (none) / -",
                  "Firefox Private / Private / browser / (none) / private",
                  "Arc / Arc / browser / (none) / -",
              }));
    QSet<QString> ids;
    const QRegularExpression upperCaseUuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    for (const BrowserTarget &target : targets) {
        EXPECT_TRUE(upperCaseUuid.match(target.id).hasMatch()) << target.id.toStdString();
        EXPECT_TRUE(target.isEnabled);
        EXPECT_EQ(target.customIconPath, std::nullopt);
        EXPECT_EQ(KnownBrowser::fromBundleID(target.browserBundleID)->bundleID(),
                  target.browserBundleID);
        ids.insert(target.id);
    }
    EXPECT_EQ(ids.size(), targets.size());
}

TEST_F(BrowserCatalogTest, ProfileCountAndLocalStateDecideTheTargets) {
    install(KnownBrowser::chrome);
    install(KnownBrowser::brave);
    install(KnownBrowser::edge);
    install(KnownBrowser::opera);
    install(KnownBrowser::vivaldi);
    writeLocalState(QStringLiteral(".config/google-chrome"),
                    R"({"profile":{"info_cache":{"Profile 4":{"name":"Solo"}}}})");
    writeLocalState(QStringLiteral(".config/BraveSoftware/Brave-Browser"),
                    R"({"profile":{"info_cache":{"Default":{},"Profile 1":{"name":"Kids"}}}})");
    writeLocalState(QStringLiteral(".config/vivaldi"), "{ not json");
    // Edge has no data folder at all. Chromium's "Local State" is a pipe, which would block a read.
    install(KnownBrowser::chromium);
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(makeFolder(QStringLiteral(".config/chromium")) + "/Local State")
                     .constData(),
                 0600),
        0);

    EXPECT_EQ(rows(catalog.detectTargets()),
              (QStringList{
                  "Google Chrome / Chrome / chromeProfile / Profile 4 / -",
                  "Google Chrome Incognito / Chrome Incognito / chromeProfile / Profile 4 / "
                  "private",
                  "Brave \u2014 Default / Default / braveProfile / Default / -",
                  "Brave \u2014 Default Incognito / Default Incognito / braveProfile / Default / "
                  "private",
                  "Brave \u2014 Kids / Kids / braveProfile / Profile 1 / -",
                  "Brave \u2014 Kids Incognito / Kids Incognito / braveProfile / Profile 1 / "
                  "private",
                  "Microsoft Edge / Edge / browser / (none) / -",
                  "Microsoft Edge InPrivate / InPrivate / browser / (none) / private",
                  "Opera / Opera / browser / (none) / -",
                  "Opera Incognito / Incognito / browser / (none) / private",
                  "Vivaldi / Vivaldi / browser / (none) / -",
                  "Vivaldi Incognito / Incognito / browser / (none) / private",
                  "Chromium / Chromium / browser / (none) / -",
                  "Chromium Incognito / Incognito / browser / (none) / private",
              }));
}

TEST_F(BrowserCatalogTest, NothingInstalledDetectsNothing) {
    writeLocalState(QStringLiteral(".config/google-chrome"),
                    R"({"profile":{"info_cache":{"Default":{}}}})");
    EXPECT_TRUE(catalog.detectTargets().isEmpty());
}

TEST_F(BrowserCatalogTest, DataFolderLiesInTheConfigFolderOfTheInstallThatLaunches) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    const QString native = home.path() + QStringLiteral("/.config/google-chrome");
    EXPECT_EQ(catalog.chromiumUserDataDirectory(chrome), native) << "not installed";

    // An install that keeps no config folder of its own reads the user's, whatever else exists.
    makeFolder(QStringLiteral(".var/app/com.google.Chrome/config/google-chrome"));
    applications.install(QStringLiteral("com.google.Chrome"));
    EXPECT_EQ(catalog.chromiumUserDataDirectory(QStringLiteral("COM.GOOGLE.CHROME")), native);

    // A sandboxed install reads its own, even when the native folder exists.
    makeFolder(QStringLiteral(".config/google-chrome"));
    const QString sandbox = home.path() + QStringLiteral("/.var/app/com.google.Chrome/config");
    applications.install(QStringLiteral("com.google.Chrome"), {.configHome = sandbox});
    EXPECT_EQ(catalog.chromiumUserDataDirectory(chrome),
              sandbox + QStringLiteral("/google-chrome"));

    applications.setConfigHome(QStringLiteral("/elsewhere"));
    EXPECT_EQ(catalog.chromiumUserDataDirectory(QStringLiteral("com.brave.Browser")),
              QStringLiteral("/elsewhere/BraveSoftware/Brave-Browser"));
    for (const char *other : {"org.mozilla.firefox", "com.apple.Safari", "org.example.App", ""})
        EXPECT_EQ(catalog.chromiumUserDataDirectory(QString::fromUtf8(other)), std::nullopt)
            << other;
}

TEST_F(BrowserCatalogTest, ProfileDirectoryIsMissingOnlyWhenTheDataFolderLacksIt) {
    const QString chrome = QStringLiteral("com.google.Chrome");
    EXPECT_TRUE(catalog.profileDirectoryExists(QStringLiteral("Profile 9"), chrome))
        << "no data folder at all";

    makeFolder(QStringLiteral(".config/google-chrome/Default"));
    makeFolder(QStringLiteral(".config/Elsewhere"));
    struct Case {
        const char *profile;
        const char *bundleID;
        bool exists;
    };
    const Case cases[] = {
        {"Default", "com.google.Chrome", true},
        {"Profile 9", "com.google.Chrome", false},
        {"../Elsewhere", "com.google.Chrome", false},
        {".", "com.google.Chrome", false},
        {"", "com.google.Chrome", false},
        {"Profile 9", "org.mozilla.firefox", true},
        {"Profile 9", "org.example.App", true},
        {"Profile 9", "com.brave.Browser", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(catalog.profileDirectoryExists(QString::fromUtf8(c.profile),
                                                 QString::fromUtf8(c.bundleID)),
                  c.exists)
            << c.profile << " " << c.bundleID;
}

TEST_F(BrowserCatalogTest, NewCandidatesAreTheDetectedTargetsTheListLacks) {
    install(KnownBrowser::chrome);
    install(KnownBrowser::firefox);

    const QStringList fresh = rows(catalog.detectTargets());
    EXPECT_EQ(rows(catalog.newCandidates({})), fresh);

    // A Chrome profile target in the list suppresses the plain Chrome target, not its twin.
    BrowserTarget chromeProfile{QStringLiteral("A"), QStringLiteral("Chrome Work"),
                                TargetKind::chromeProfile, QStringLiteral("Profile 1"),
                                QStringLiteral("com.google.chrome")};
    EXPECT_EQ(rows(catalog.newCandidates({chromeProfile})),
              (QStringList{"Google Chrome Incognito / Incognito / browser / (none) / private",
                           "Firefox / Firefox / browser / (none) / -",
                           "Firefox Private / Private / browser / (none) / private"}));

    // A private Firefox target suppresses only its own twin.
    BrowserTarget privateFirefox{QStringLiteral("B"), QStringLiteral("Fx"), TargetKind::browser,
                                 std::nullopt, QStringLiteral("org.mozilla.firefox")};
    privateFirefox.opensPrivately = true;
    EXPECT_EQ(rows(catalog.newCandidates({privateFirefox})),
              (QStringList{"Google Chrome / Chrome / browser / (none) / -",
                           "Google Chrome Incognito / Incognito / browser / (none) / private",
                           "Firefox / Firefox / browser / (none) / -"}));

    // Taking the candidates leaves nothing new.
    QList<BrowserTarget> list = {chromeProfile};
    list += catalog.newCandidates(list);
    EXPECT_TRUE(catalog.newCandidates(list).isEmpty());
}

TEST_F(BrowserCatalogTest, PlainBrowserTargetDoesNotSuppressProfiles) {
    install(KnownBrowser::chrome);
    writeLocalState(QStringLiteral(".config/google-chrome"),
                    R"({"profile":{"info_cache":{"Default":{"name":"Me"}}}})");
    const BrowserTarget plainChrome{QStringLiteral("A"), QStringLiteral("Chrome"),
                                    TargetKind::browser, std::nullopt,
                                    QStringLiteral("com.google.Chrome")};

    EXPECT_EQ(rows(catalog.newCandidates({plainChrome})),
              (QStringList{
                  "Google Chrome / Chrome / chromeProfile / Default / -",
                  "Google Chrome Incognito / Chrome Incognito / chromeProfile / Default / private",
              }));
}

TEST_F(BrowserCatalogTest, AppIconIsTheApplicationsOwnElseNeverNull) {
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(QColor(200, 10, 10));
    const QString iconPath = home.path() + QStringLiteral("/browser.png");
    ASSERT_TRUE(picture.save(iconPath));
    applications.install(QStringLiteral("org.example.Browser"), {.iconName = iconPath});
    applications.install(QStringLiteral("org.example.Iconless"),
                         {.iconName = home.path() + QStringLiteral("/missing.png")});

    const QImage own = catalog.appIcon(QStringLiteral("org.example.Browser"));
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.pixelColor(own.width() / 2, own.height() / 2), QColor(200, 10, 10));

    for (const char *bundleID : {"org.example.Iconless", "org.example.Missing", ""}) {
        const QImage fallback = catalog.appIcon(QString::fromUtf8(bundleID));
        EXPECT_FALSE(fallback.isNull()) << bundleID;
        EXPECT_NE(fallback.pixelColor(fallback.width() / 2, fallback.height() / 2),
                  QColor(200, 10, 10));
    }
}

} // namespace
