#include "model/BrowserCatalog.h"
#include "platform/linux/GioApplicationDirectory.h"
#include "support/StandInBrowsers.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A target as "name / short label / kind / profile folder / private / bundle identifier".
QStringList rows(const QList<BrowserTarget> &targets) {
    QStringList result;
    for (const BrowserTarget &target : targets)
        result << QStringList{target.name,
                              target.shortLabel.value_or(QStringLiteral("(none)")),
                              caseName(target.kind),
                              target.profileDirectory.value_or(QStringLiteral("(none)")),
                              target.opensPrivately ? QStringLiteral("private")
                                                    : QStringLiteral("-"),
                              target.browserBundleID}
                      .join(QStringLiteral(" / "));
    return result;
}

const QList<StandInProfile> chromeProfiles = {
    {QStringLiteral("Default"), QStringLiteral("Personal")},
    {QStringLiteral("Profile 1"), QStringLiteral("Work")},
    {QStringLiteral("Profile 2"), QStringLiteral("Side")}};

const QStringList chromeFirefoxBrave = {
    "Chrome \u2014 Personal / Personal / chromeProfile / Default / - / com.google.Chrome",
    "Chrome \u2014 Personal Incognito / Personal Incognito / chromeProfile / Default / private / "
    "com.google.Chrome",
    "Chrome \u2014 Work / Work / chromeProfile / Profile 1 / - / com.google.Chrome",
    "Chrome \u2014 Work Incognito / Work Incognito / chromeProfile / Profile 1 / private / "
    "com.google.Chrome",
    "Chrome \u2014 Side / Side / chromeProfile / Profile 2 / - / com.google.Chrome",
    "Chrome \u2014 Side Incognito / Side Incognito / chromeProfile / Profile 2 / private / "
    "com.google.Chrome",
    "Brave Browser / Brave / browser / (none) / - / com.brave.Browser",
    "Brave Browser Incognito / Incognito / browser / (none) / private / com.brave.Browser",
    "Firefox / Firefox / browser / (none) / - / org.mozilla.firefox",
    "Firefox Private / Private / browser / (none) / private / org.mozilla.firefox",
};

class Detection : public testing::Test {
protected:
    StandInBrowsers browsers;
    GioApplicationDirectory applications;
    BrowserCatalog catalog{applications};
};

TEST_F(Detection, FindsNativeBrowsersAndTheirProfiles) {
    browsers.install(QStringLiteral("firefox"));
    browsers.install(QStringLiteral("brave-browser"));
    browsers.install(QStringLiteral("google-chrome"));
    browsers.install(QStringLiteral("microsoft-edge"), {.tryExecMissing = true});
    browsers.writeChromiumProfiles(QStringLiteral(".config/google-chrome"), chromeProfiles);
    // Brave has a data folder and a profile, but no "Local State" to list it.
    QDir().mkpath(browsers.home() + QStringLiteral("/.config/BraveSoftware/Brave-Browser/Default"));

    EXPECT_EQ(rows(catalog.detectTargets()), chromeFirefoxBrave);
}

TEST_F(Detection, FindsFlatpakBrowsersWithAllTheirProfiles) {
    browsers.install(QStringLiteral("org.mozilla.firefox"));
    browsers.install(QStringLiteral("com.brave.Browser"));
    browsers.install(QStringLiteral("com.google.Chrome"));
    browsers.writeChromiumProfiles(
        QStringLiteral(".var/app/com.google.Chrome/config/google-chrome"), chromeProfiles);

    EXPECT_EQ(rows(catalog.detectTargets()), chromeFirefoxBrave);
}

TEST_F(Detection, NewCandidatesAreOnlyWhatTheListLacks) {
    browsers.install(QStringLiteral("google-chrome"));
    browsers.install(QStringLiteral("firefox-esr"));
    browsers.install(QStringLiteral("brave-browser"));
    browsers.writeChromiumProfiles(QStringLiteral(".config/google-chrome"), chromeProfiles);
    const QList<BrowserTarget> detected = catalog.detectTargets();
    ASSERT_EQ(rows(detected), chromeFirefoxBrave);

    EXPECT_TRUE(catalog.newCandidates(detected).isEmpty());

    QList<BrowserTarget> edited = detected;
    edited.removeAt(5); // Chrome — Side Incognito
    edited.removeAt(2); // Chrome — Work
    EXPECT_EQ(rows(catalog.newCandidates(edited)),
              (QStringList{chromeFirefoxBrave[2], chromeFirefoxBrave[5]}));

    browsers.uninstall(QStringLiteral("firefox-esr"));
    edited.removeLast(); // Firefox Private: not offered again once Firefox is gone
    EXPECT_EQ(rows(catalog.newCandidates(edited)),
              (QStringList{chromeFirefoxBrave[2], chromeFirefoxBrave[5]}));
}

} // namespace
