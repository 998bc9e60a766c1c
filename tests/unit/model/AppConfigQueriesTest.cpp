#include "model/AppConfig.h"

#include <gtest/gtest.h>

namespace {

BrowserTarget target(const char *id, const char *bundleID, bool opensPrivately = false,
                     bool isEnabled = true, TargetKind kind = TargetKind::browser) {
    BrowserTarget result;
    result.id = QString::fromLatin1(id);
    result.name = QString::fromLatin1(id);
    result.browserBundleID = QString::fromLatin1(bundleID);
    result.opensPrivately = opensPrivately;
    result.isEnabled = isEnabled;
    result.kind = kind;
    return result;
}

QStringList ids(const QList<BrowserTarget> &targets) {
    QStringList result;
    for (const BrowserTarget &each : targets) {
        result.append(each.id);
    }
    return result;
}

TEST(AppConfigQueries, FallbackTargetFollowsItsOrderOfPreference) {
    const char *safari = "com.apple.Safari";
    const char *chrome = "com.google.Chrome";
    const struct {
        const char *what;
        std::optional<QString> fallbackTargetID;
        QList<BrowserTarget> targets;
        const char *expected; // nullptr: no fallback target
    } cases[] = {
        {"chosen target, even hidden, beats a shown Safari",
         QStringLiteral("c"),
         {target("s", safari), target("c", chrome, false, false)},
         "c"},
        {"first normal-window Safari browser",
         std::nullopt,
         {target("c", chrome), target("sp", safari, true), target("s", safari)},
         "s"},
        {"a Safari profile target is no Safari browser",
         std::nullopt,
         {target("c", chrome), target("sx", safari, false, true, TargetKind::chromeProfile)},
         "c"},
        {"Safari's id compares exactly",
         std::nullopt,
         {target("c", chrome), target("s", "com.apple.safari")},
         "c"},
        {"chosen id that names no target falls through to Safari",
         QStringLiteral("gone"),
         {target("c", chrome), target("s", safari)},
         "s"},
        {"first normal-window target",
         std::nullopt,
         {target("cp", chrome, true), target("c", chrome)},
         "c"},
        {"only private targets: the first",
         std::nullopt,
         {target("p1", chrome, true), target("p2", safari, true)},
         "p1"},
        {"no targets", QStringLiteral("x"), {}, nullptr},
    };
    for (const auto &test : cases) {
        AppConfig config;
        config.fallbackTargetID = test.fallbackTargetID;
        config.targets = test.targets;
        const std::optional<BrowserTarget> fallback = config.fallbackTarget();
        if (test.expected) {
            ASSERT_TRUE(fallback) << test.what;
            EXPECT_EQ(fallback->id, QString::fromLatin1(test.expected)) << test.what;
        } else {
            EXPECT_EQ(fallback, std::nullopt) << test.what;
        }
    }
}

TEST(AppConfigQueries, TargetLookupTakesTheFirstExactMatch) {
    AppConfig config;
    BrowserTarget second = target("a", "second");
    config.targets = {target("b", "b"), target("a", "first"), second};
    ASSERT_TRUE(config.target(QStringLiteral("a")));
    EXPECT_EQ(config.target(QStringLiteral("a"))->browserBundleID, QStringLiteral("first"));
    EXPECT_EQ(config.target(QStringLiteral("A")), std::nullopt);
    EXPECT_EQ(config.target(QString()), std::nullopt);
}

TEST(AppConfigQueries, EnabledTargetsKeepListOrder) {
    AppConfig config;
    config.targets = {target("a", "x"), target("b", "x", false, false), target("c", "x")};
    EXPECT_EQ(ids(config.enabledTargets()),
              (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(AppConfigQueries, RemoveTargetTakesItsRulesAndFallbackChoiceWithIt) {
    AppConfig config;
    config.targets = {target("a", "x"), target("b", "y"), target("a", "z"), target("c", "w")};
    config.rules = {{QStringLiteral("r1"), QStringLiteral("one"), QStringLiteral("a")},
                    {QStringLiteral("r2"), QStringLiteral("two"), QStringLiteral("c")},
                    {QStringLiteral("r3"), QStringLiteral("three"), QStringLiteral("a")}};
    config.fallbackTargetID = QStringLiteral("a");

    AppConfig unrelated = config;
    unrelated.fallbackTargetID = QStringLiteral("b");
    unrelated.removeTarget(QStringLiteral("a"));
    EXPECT_EQ(unrelated.fallbackTargetID, QStringLiteral("b"));

    config.removeTarget(QStringLiteral("a"));
    EXPECT_EQ(ids(config.targets), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    ASSERT_EQ(config.rules.size(), 1);
    EXPECT_EQ(config.rules[0].id, QStringLiteral("r2"));
    EXPECT_EQ(config.fallbackTargetID, std::nullopt);

    const AppConfig before = config;
    config.removeTarget(QStringLiteral("missing"));
    EXPECT_EQ(config, before);
}

} // namespace
