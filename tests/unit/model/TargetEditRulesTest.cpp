#include "model/BrowserTarget.h"
#include "platform/testing/FakeApplicationDirectory.h"
#include "support/ParamNames.h"

#include <gtest/gtest.h>

namespace {

const QString chrome = QStringLiteral("com.google.Chrome");
const QString brave = QStringLiteral("com.brave.Browser");
const QString edge = QStringLiteral("com.microsoft.edgemac");
const QString firefox = QStringLiteral("org.mozilla.firefox");
const QString vivaldi = QStringLiteral("com.vivaldi.Vivaldi");
const QString arc = QStringLiteral("company.thebrowser.Browser");
const QString safari = QStringLiteral("com.apple.Safari");
const QString unknown = QStringLiteral("org.example.Nowhere");
const QString installedApp = QStringLiteral("org.example.Reader");

struct Fields {
    QString name;
    TargetKind kind = TargetKind::browser;
    std::optional<QString> profileDirectory;
    QString bundleID;
    std::optional<QString> shortLabel;
    bool opensPrivately = false;
};

BrowserTarget targetWith(const Fields &fields) {
    BrowserTarget target;
    target.id = QStringLiteral("T1");
    target.customIconPath = QStringLiteral("icon.png");
    target.isEnabled = false;
    target.name = fields.name;
    target.kind = fields.kind;
    target.profileDirectory = fields.profileDirectory;
    target.browserBundleID = fields.bundleID;
    target.shortLabel = fields.shortLabel;
    target.opensPrivately = fields.opensPrivately;
    return target;
}

class TargetEditRules : public ::testing::Test {
protected:
    TargetEditRules() {
        applications.install(installedApp, {{},
                                            QStringLiteral("/apps/reader.desktop"),
                                            QStringLiteral("Reader.app Deluxe.app"),
                                            {},
                                            {}});
    }
    FakeApplicationDirectory applications;
};

struct BrowserSwitch {
    std::string name;
    Fields before;
    QString newBundleID;
    Fields after;
};

class ApplyBrowser : public TargetEditRules, public ::testing::WithParamInterface<BrowserSwitch> {};

TEST_P(ApplyBrowser, KeepsProfileKindNameAndPrivacyConsistent) {
    const BrowserSwitch &test = GetParam();
    BrowserTarget target = targetWith(test.before);
    target.applyBrowser(test.newBundleID, applications);
    EXPECT_EQ(target, targetWith(test.after))
        << target.name.toStdString() << " / " << caseName(target.kind).toStdString();
}

const QString profile1 = QStringLiteral("Profile 1");

INSTANTIATE_TEST_SUITE_P(
    Examples, ApplyBrowser,
    ::testing::Values(
        BrowserSwitch{
            "DefaultNameFollowsTheBrowser",
            {QStringLiteral("Google Chrome"), TargetKind::chromeProfile, profile1, chrome},
            brave,
            {QStringLiteral("Brave Browser"), TargetKind::braveProfile, profile1, brave}},
        BrowserSwitch{"OwnNameStays",
                      {QStringLiteral("Work"), TargetKind::chromeProfile, profile1, chrome},
                      brave,
                      {QStringLiteral("Work"), TargetKind::braveProfile, profile1, brave}},
        BrowserSwitch{
            "DefaultNameWithTrailingSpaceIsOwnName",
            {QStringLiteral("Google Chrome "), TargetKind::chromeProfile, profile1, chrome},
            brave,
            {QStringLiteral("Google Chrome "), TargetKind::braveProfile, profile1, brave}},
        BrowserSwitch{"FirefoxDropsProfileKeepsPrivate",
                      {QStringLiteral("Work"), TargetKind::chromeProfile, profile1, chrome,
                       QStringLiteral("W"), true},
                      firefox,
                      {QStringLiteral("Work"), TargetKind::browser, std::nullopt, firefox,
                       QStringLiteral("W"), true}},
        BrowserSwitch{"PlainChromeToVivaldiStaysPlain",
                      {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, chrome},
                      vivaldi,
                      {QStringLiteral("Vivaldi"), TargetKind::browser, std::nullopt, vivaldi}},
        BrowserSwitch{"EmptyProfileFolderStillSetsKind",
                      {QStringLiteral("Mine"), TargetKind::browser, QString(), chrome},
                      edge,
                      {QStringLiteral("Mine"), TargetKind::edgeProfile, QString(), edge}},
        BrowserSwitch{
            "BraveProfileToChromeKeepsFolder",
            {QStringLiteral("Brave Browser"), TargetKind::braveProfile, profile1, brave},
            chrome,
            {QStringLiteral("Google Chrome"), TargetKind::chromeProfile, profile1, chrome}},
        BrowserSwitch{"BundleCaseOnlyGivesChromeKind",
                      {QStringLiteral("B"), TargetKind::braveProfile, profile1, brave},
                      QStringLiteral("com.brave.browser"),
                      {QStringLiteral("B"), TargetKind::chromeProfile, profile1,
                       QStringLiteral("com.brave.browser")}},
        BrowserSwitch{"EmptyPrivateNameToArcEndsPrivacy",
                      {QString(), TargetKind::browser, std::nullopt, chrome, std::nullopt, true},
                      arc,
                      {QStringLiteral("Arc Private"), TargetKind::browser, std::nullopt, arc,
                       std::nullopt, false}},
        BrowserSwitch{"PrivateChromeToEdgeStaysPrivate",
                      {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, chrome,
                       QStringLiteral("Incognito"), true},
                      edge,
                      {QStringLiteral("Microsoft Edge InPrivate"), TargetKind::browser,
                       std::nullopt, edge, QStringLiteral("Incognito"), true}},
        BrowserSwitch{
            "UnknownIdentifierKeepsOldDefaultName",
            {QStringLiteral("Google Chrome"), TargetKind::chromeProfile, profile1, chrome},
            unknown,
            {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, unknown}},
        BrowserSwitch{"UnknownIdentifierLeavesEmptyNameEmpty",
                      {QString(), TargetKind::browser, std::nullopt, chrome},
                      unknown,
                      {QString(), TargetKind::browser, std::nullopt, unknown}},
        BrowserSwitch{"UnknownIdentifierOnPrivateTarget",
                      {QString(), TargetKind::browser, std::nullopt, chrome, std::nullopt, true},
                      unknown,
                      {QStringLiteral("Private"), TargetKind::browser, std::nullopt, unknown,
                       std::nullopt, false}},
        BrowserSwitch{
            "NewBrowserGetsInstalledAppName",
            {QStringLiteral("New Browser"), TargetKind::browser, std::nullopt, unknown},
            installedApp,
            {QStringLiteral("Reader Deluxe"), TargetKind::browser, std::nullopt, installedApp}},
        BrowserSwitch{
            "InstalledAppDefaultNameCountsAsOld",
            {QStringLiteral("Reader Deluxe"), TargetKind::browser, std::nullopt, installedApp},
            safari,
            {QStringLiteral("Safari"), TargetKind::browser, std::nullopt, safari}},
        BrowserSwitch{"EmptyIdentifier",
                      {QStringLiteral("Firefox"), TargetKind::browser, std::nullopt, firefox,
                       std::nullopt, true},
                      QString(),
                      {QStringLiteral("Firefox Private"), TargetKind::browser, std::nullopt,
                       QString(), std::nullopt, false}}),
    NamedCases());

TEST_F(TargetEditRules, DefaultNames) {
    const struct {
        QString bundleID;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("COM.GOOGLE.CHROME"), QStringLiteral("Google Chrome")},
        {installedApp, QStringLiteral("Reader Deluxe")},
        {unknown, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto &test : cases)
        EXPECT_EQ(BrowserTarget::defaultName(test.bundleID, applications), test.expected)
            << test.bundleID.toStdString();
}

TEST_F(TargetEditRules, ApplicationDisplayNameWithoutAppSuffixes) {
    EXPECT_EQ(
        BrowserTarget::applicationDisplayName(QStringLiteral("/apps/reader.desktop"), applications),
        QStringLiteral("Reader Deluxe"));
    // An entry the directory does not know is shown by its file name.
    EXPECT_EQ(BrowserTarget::applicationDisplayName(QStringLiteral("/x/My.app.Tool.desktop"),
                                                    applications),
              QStringLiteral("My.Tool.desktop"));
}

TEST(TargetEditRulesProfile, FolderSetsKindFromTheExactIdentifier) {
    const struct {
        QString bundleID;
        TargetKind before;
        std::optional<QString> folder;
        TargetKind expected;
    } cases[] = {
        {QStringLiteral("com.brave.browser"), TargetKind::browser, QStringLiteral("Default"),
         TargetKind::chromeProfile},
        {brave, TargetKind::browser, QStringLiteral("Default"), TargetKind::braveProfile},
        {safari, TargetKind::browser, QStringLiteral("Default"), TargetKind::chromeProfile},
        {edge, TargetKind::edgeProfile, std::nullopt, TargetKind::browser},
        {edge, TargetKind::browser, QStringLiteral("  "), TargetKind::edgeProfile},
    };
    for (const auto &test : cases) {
        BrowserTarget target =
            targetWith({QStringLiteral("N"), test.before, profile1, test.bundleID});
        target.applyProfileDirectory(test.folder);
        EXPECT_EQ(target.kind, test.expected) << test.bundleID.toStdString();
        EXPECT_EQ(target.profileDirectory, test.folder);
    }
}

struct PrivateSwitch {
    std::string name;
    Fields before;
    bool on;
    Fields after;
};

class ApplyPrivateMode : public ::testing::TestWithParam<PrivateSwitch> {};

TEST_P(ApplyPrivateMode, AddsOrRemovesThePrivateWord) {
    const PrivateSwitch &test = GetParam();
    BrowserTarget target = targetWith(test.before);
    target.applyPrivateMode(test.on);
    EXPECT_EQ(target, targetWith(test.after))
        << target.name.toStdString() << " / " << target.shortLabel.value_or("<none>").toStdString();
}

const QString chromeWork = QStringLiteral("Chrome \u2014 Work");

INSTANTIATE_TEST_SUITE_P(
    Examples, ApplyPrivateMode,
    ::testing::Values(
        PrivateSwitch{"OnPlainTargetLabelIsTheWord",
                      {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, chrome,
                       QStringLiteral("Chrome")},
                      true,
                      {QStringLiteral("Google Chrome Incognito"), TargetKind::browser, std::nullopt,
                       chrome, QStringLiteral("Incognito"), true}},
        PrivateSwitch{"OnProfileTargetLabelFromName",
                      {chromeWork, TargetKind::chromeProfile, profile1, chrome},
                      true,
                      {chromeWork + QStringLiteral(" Incognito"), TargetKind::chromeProfile,
                       profile1, chrome, chromeWork + QStringLiteral(" Incognito"), true}},
        PrivateSwitch{"OnEdgeProfileTargetWithLabel",
                      {QStringLiteral("Edge Work"), TargetKind::edgeProfile, profile1, edge,
                       QStringLiteral("Work")},
                      true,
                      {QStringLiteral("Edge Work InPrivate"), TargetKind::edgeProfile, profile1,
                       edge, QStringLiteral("Work InPrivate"), true}},
        PrivateSwitch{"OffRemovesWordAndBareLabel",
                      {QStringLiteral("Google Chrome Incognito"), TargetKind::browser, std::nullopt,
                       chrome, QStringLiteral("Incognito"), true},
                      false,
                      {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, chrome}},
        PrivateSwitch{"OffLabelIgnoresCase",
                      {QStringLiteral("Work"), TargetKind::chromeProfile, profile1, chrome,
                       QStringLiteral("Work incognito"), true},
                      false,
                      {QStringLiteral("Work"), TargetKind::chromeProfile, profile1, chrome,
                       QStringLiteral("Work")}},
        PrivateSwitch{
            "OffWordWithoutSpaceStays",
            {QStringLiteral("Incognito Chrome"), TargetKind::browser, std::nullopt, chrome,
             std::nullopt, true},
            false,
            {QStringLiteral("Incognito Chrome"), TargetKind::browser, std::nullopt, chrome}},
        PrivateSwitch{"OffWordInTheMiddle",
                      {QStringLiteral("Chrome Incognito Work"), TargetKind::browser, std::nullopt,
                       chrome, QStringLiteral(" incognito "), true},
                      false,
                      {QStringLiteral("Chrome Work"), TargetKind::browser, std::nullopt, chrome}},
        PrivateSwitch{"OffOnlyTheCurrentBrowsersWord",
                      {QStringLiteral("Firefox Incognito Private"), TargetKind::browser,
                       std::nullopt, firefox, QStringLiteral("Incognito"), true},
                      false,
                      {QStringLiteral("Firefox Incognito"), TargetKind::browser, std::nullopt,
                       firefox, QStringLiteral("Incognito")}},
        PrivateSwitch{"SameFlagChangesNothing",
                      {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, chrome,
                       QStringLiteral("Chrome"), true},
                      true,
                      {QStringLiteral("Google Chrome"), TargetKind::browser, std::nullopt, chrome,
                       QStringLiteral("Chrome"), true}}),
    NamedCases());

} // namespace
