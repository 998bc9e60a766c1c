#include "settings/RuleListEdits.h"

#include "RulesTestConfigs.h"
#include "settings/LinkTester.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using namespace RulesTestConfigs;

QStringList ids(const AppConfig &config) {
    QStringList ids;
    for (const RoutingRule &rule : config.rules)
        ids.append(rule.id);
    return ids;
}

AppConfig fourRules() {
    AppConfig config = routed();
    config.rules = {
        rule(QStringLiteral("A"), QStringLiteral("a.example"), QStringLiteral("FIREFOX")),
        rule(QStringLiteral("B"), QStringLiteral("b.example"), QStringLiteral("FIREFOX")),
        rule(QStringLiteral("C"), QStringLiteral("c.example"), QStringLiteral("FIREFOX")),
        rule(QStringLiteral("D"), QStringLiteral("d.example"), QStringLiteral("FIREFOX"))};
    return config;
}

TEST(RuleListEdits, ANewRuleTakesTheTestedLinksHostAsTypedOrThePlaceholder) {
    const struct {
        QString tested;
        QString pattern;
    } cases[] = {
        {QStringLiteral("https://Docs.Example.org/a/page?q=1"), QStringLiteral("Docs.Example.org")},
        {QStringLiteral("http://user@host.example:8080/x"), QStringLiteral("host.example")},
        {QStringLiteral("ftp://files.example/pub"), QStringLiteral("files.example")},
        {QString(), RuleListEdits::placeholderHost()},
        // Without a scheme there is no host, unlike in the tester.
        {QStringLiteral("docs.example.org"), RuleListEdits::placeholderHost()},
        // Read exactly as typed: no trimming, nothing a strict reading refuses.
        {QStringLiteral(" https://docs.example.org"), RuleListEdits::placeholderHost()},
        {QStringLiteral("https://two words.example"), RuleListEdits::placeholderHost()},
        {QStringLiteral("https://"), RuleListEdits::placeholderHost()},
        // The host as the browser visits it: escapes decoded, letters beyond ASCII kept.
        {QStringLiteral("https://b%C3%BCcher.test/"), QStringLiteral("bücher.test")},
        {QStringLiteral("https://%66oo.test/"), QStringLiteral("foo.test")},
        {QStringLiteral("https://bücher.test/"), QStringLiteral("bücher.test")},
        // The host a browser visits for a web link without "//".
        {QStringLiteral("https:a.test/x"), QStringLiteral("a.test")},
        {QStringLiteral("http:/a.test/x"), QStringLiteral("a.test")},
        {QStringLiteral("https:///a.test/x"), QStringLiteral("a.test")},
        {QStringLiteral("https://\uff41\uff0etest\u3002/"),
         QStringLiteral("\uff41\uff0etest\u3002")},
        // An IP address in the one form rules compare.
        {QStringLiteral("http://0x7f.1/"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("http://2130706433:8080/x"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("http://[0:0::1]:8080/"), QStringLiteral("[::1]")},
    };
    for (const auto &c : cases) {
        const RoutingRule rule = RuleListEdits::newRule(routed(), c.tested);
        EXPECT_EQ(rule.pattern, c.pattern) << c.tested.toStdString();
        if (rule.pattern != RuleListEdits::placeholderHost()) {
            // The tester then names the new rule for the link it was made from.
            AppConfig withRule = routed();
            withRule.rules.prepend(rule);
            const std::optional<RuleVerdict> verdict =
                LinkTester::verdict(c.tested, withRule, QStringLiteral("Safe"));
            ASSERT_TRUE(verdict) << c.tested.toStdString();
            EXPECT_TRUE(verdict->isRuleMatch && verdict->text.contains(u'“' + rule.pattern + u'”'))
                << c.tested.toStdString() << ": " << verdict->text.toStdString();
        }
        EXPECT_TRUE(rule.isEnabled);
        EXPECT_FALSE(rule.note);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$"))
                .match(rule.id)
                .hasMatch())
            << rule.id.toStdString();
    }
}

TEST(RuleListEdits, ANewRulePointsAtTheFirstShownTargetElseTheFirstTarget) {
    AppConfig firstHidden = routed();
    firstHidden.targets[0].isEnabled = false;
    AppConfig allHidden = routed();
    for (BrowserTarget &target : allHidden.targets)
        target.isEnabled = false;
    AppConfig none = routed();
    none.targets.clear();
    const struct {
        const char *what;
        AppConfig config;
        QString targetID;
    } cases[] = {
        {"first shown", routed(), QStringLiteral("FIREFOX")},
        {"first hidden", firstHidden, QStringLiteral("PRIVATE")},
        {"all hidden", allHidden, QStringLiteral("FIREFOX")},
        {"no targets", none, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RuleListEdits::newRule(c.config, QString()).targetID, c.targetID) << c.what;
    EXPECT_NE(RuleListEdits::newRule(routed(), QString()).id,
              RuleListEdits::newRule(routed(), QString()).id);
}

TEST(RuleListEdits, MovesRulesLikeAListsDragAndDrop) {
    const struct {
        QList<int> from;
        int to;
        QStringList order;
    } cases[] = {
        {{0}, 2, {"B", "A", "C", "D"}},    {{3}, 0, {"D", "A", "B", "C"}},
        {{0}, 4, {"B", "C", "D", "A"}},    {{0, 2}, 4, {"B", "D", "A", "C"}},
        {{3, 1}, 0, {"B", "D", "A", "C"}}, {{1, 2}, 1, {"A", "B", "C", "D"}},
        {{1, 2}, 3, {"A", "B", "C", "D"}}, {{2}, 2, {"A", "B", "C", "D"}},
        {{7}, 0, {"A", "B", "C", "D"}},
    };
    for (const auto &c : cases) {
        AppConfig config = fourRules();
        RuleListEdits::moveRules(config, c.from, c.to);
        EXPECT_EQ(ids(config), c.order) << ::testing::PrintToString(c.from) << " to " << c.to;
    }
}

TEST(RuleListEdits, DraggingARuleAboveAnotherChangesWhichOneWins) {
    AppConfig config = routed();
    config.rules = {
        rule(QStringLiteral("WIDE"), QStringLiteral("example"), QStringLiteral("FIREFOX")),
        rule(QStringLiteral("NARROW"), QStringLiteral("docs.example"), QStringLiteral("PRIVATE"))};
    const QString link = QStringLiteral("https://docs.example/page");
    ASSERT_TRUE(LinkTester::verdict(link, config, {})->text.endsWith(QStringLiteral("Firefox")));
    RuleListEdits::moveRules(config, {1}, 0);
    EXPECT_EQ(LinkTester::verdict(link, config, {})->text,
              QStringLiteral("Rule “docs.example” → opens in Chrome Private"));
}

TEST(RuleListEdits, EditsTheRuleWithTheIdAndNothingElse) {
    AppConfig removed = fourRules();
    removed.rules.insert(3, rule(QStringLiteral("B"), QStringLiteral("twin"), QString()));
    RuleListEdits::removeRule(removed, QStringLiteral("B"));
    EXPECT_EQ(ids(removed), (QStringList{"A", "C", "D"}));

    const std::function<void(AppConfig &)> edits[] = {
        [](AppConfig &c) { RuleListEdits::removeRule(c, QStringLiteral("b")); },
        [](AppConfig &c) { RuleListEdits::setEnabled(c, QStringLiteral("GONE"), false); },
        [](AppConfig &c) {
            RuleListEdits::setPattern(c, QStringLiteral("GONE"), QStringLiteral("x"));
        },
        [](AppConfig &c) {
            RuleListEdits::setNote(c, QStringLiteral("GONE"), QStringLiteral("x"));
        },
        [](AppConfig &c) { RuleListEdits::setTargetID(c, QStringLiteral("GONE"), QString()); },
    };
    for (const auto &edit : edits) {
        AppConfig config = fourRules();
        edit(config);
        EXPECT_EQ(config, fourRules());
    }

    AppConfig edited = fourRules();
    RuleListEdits::setPattern(edited, QStringLiteral("C"), QStringLiteral(" Typed.Example "));
    RuleListEdits::setEnabled(edited, QStringLiteral("C"), false);
    RuleListEdits::setTargetID(edited, QStringLiteral("C"), QStringLiteral("HIDDEN"));
    RuleListEdits::setNote(edited, QStringLiteral("C"), QStringLiteral(" work "));
    RoutingRule expected = rule(QStringLiteral("C"), QStringLiteral(" Typed.Example "),
                                QStringLiteral("HIDDEN"), false);
    expected.note = QStringLiteral(" work ");
    EXPECT_EQ(edited.rules.at(2), expected);
}

TEST(RuleListEdits, AnEmptiedNoteLeavesTheFile) {
    AppConfig config = fourRules();
    RuleListEdits::setNote(config, QStringLiteral("A"), QStringLiteral("for work"));
    ASSERT_TRUE(config.encodedData()->contains("for work"));
    RuleListEdits::setNote(config, QStringLiteral("A"), QString());
    EXPECT_FALSE(config.rules.first().note);
    EXPECT_FALSE(config.encodedData()->contains("\"note\""));
}

} // namespace
