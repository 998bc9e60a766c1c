#include "model/BrowserTarget.h"

#include <gtest/gtest.h>

namespace {

BrowserTarget profileTarget(TargetKind kind, std::optional<QString> profileDirectory,
                            bool opensPrivately = false) {
    BrowserTarget target;
    target.id = QStringLiteral("T");
    target.name = QStringLiteral("Chrome");
    target.browserBundleID = QStringLiteral("com.google.Chrome");
    target.kind = kind;
    target.profileDirectory = std::move(profileDirectory);
    target.opensPrivately = opensPrivately;
    return target;
}

TEST(BrowserTargetValues, ProfileFolderAndIdentityKey) {
    const struct {
        BrowserTarget target;
        std::optional<QString> folder;
        const char *identityKey;
    } cases[] = {
        {profileTarget(TargetKind::chromeProfile, QStringLiteral(" Profile 1\n")),
         QStringLiteral("Profile 1"), "com.google.chrome|Profile 1"},
        {profileTarget(TargetKind::browser, QStringLiteral("Default")), std::nullopt,
         "com.google.chrome|"},
        {profileTarget(TargetKind::browser, QStringLiteral("Default"), true), std::nullopt,
         "com.google.chrome||private"},
        {profileTarget(TargetKind::braveProfile, QStringLiteral("   ")), std::nullopt,
         "com.google.chrome|"},
        {profileTarget(TargetKind::edgeProfile, std::nullopt), std::nullopt, "com.google.chrome|"},
        {profileTarget(TargetKind::chromeProfile, QStringLiteral("Profile 3"), true),
         QStringLiteral("Profile 3"), "com.google.chrome|Profile 3|private"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(test.target.normalizedProfileDirectory(), test.folder) << test.identityKey;
        EXPECT_EQ(test.target.identityKey().toStdString(), test.identityKey);
    }
}

TEST(BrowserTargetValues, IdentityKeyIgnoresPresentationAndBundleCaseButNotPrivacy) {
    const BrowserTarget plain = profileTarget(TargetKind::chromeProfile, QStringLiteral("Work"));
    BrowserTarget dressed = plain;
    dressed.id = QStringLiteral("other");
    dressed.name = QStringLiteral("Renamed");
    dressed.shortLabel = QStringLiteral("W");
    dressed.customIconPath = QStringLiteral("w.png");
    dressed.isEnabled = false;
    dressed.browserBundleID = QStringLiteral("COM.GOOGLE.CHROME");
    EXPECT_EQ(dressed.identityKey(), plain.identityKey());

    BrowserTarget incognito = plain;
    incognito.opensPrivately = true;
    EXPECT_NE(incognito.identityKey(), plain.identityKey());

    BrowserTarget otherFolder = plain;
    otherFolder.profileDirectory = QStringLiteral("work");
    EXPECT_NE(otherFolder.identityKey(), plain.identityKey());
}

TEST(BrowserTargetValues, LabelPrefersATrimmedShortLabel) {
    const struct {
        std::optional<QString> shortLabel;
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral(" W "), QStringLiteral("Work"), QStringLiteral("W")},
        {QStringLiteral(" \n"), QStringLiteral(" Work "), QStringLiteral("Work")},
        {std::nullopt, QStringLiteral("Work\t"), QStringLiteral("Work")},
        {std::nullopt, QStringLiteral("   "), QString()},
    };
    for (const auto &test : cases) {
        BrowserTarget target;
        target.shortLabel = test.shortLabel;
        target.name = test.name;
        EXPECT_EQ(target.label(), test.expected) << test.name.toStdString();
    }
}

TEST(BrowserTargetValues, OpenArgumentsAddOnlyNonEmptyFolderAndFlag) {
    const QString app = QStringLiteral("/Applications/Google Chrome.app");
    const QString url = QStringLiteral("https://a.test/x?y=1 2");
    const QStringList base{QStringLiteral("-n"), QStringLiteral("-a"), app,
                           QStringLiteral("--args")};
    const struct {
        std::optional<QString> folder;
        std::optional<QString> flag;
        QStringList middle;
    } cases[] = {
        {std::nullopt, std::nullopt, {}},
        {QString(), QString(), {}},
        {QStringLiteral("Profile 3"),
         QStringLiteral("--incognito"),
         {QStringLiteral("--profile-directory=Profile 3"), QStringLiteral("--incognito")}},
        {QStringLiteral(" Default "),
         std::nullopt,
         {QStringLiteral("--profile-directory= Default ")}},
        {std::nullopt, QStringLiteral("--private-window"), {QStringLiteral("--private-window")}},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(BrowserTarget::openArguments(app, test.folder, test.flag, url),
                  base + test.middle + QStringList{url});
    }
}

} // namespace
