#include "settings/RuleTexts.h"

#include "RulesTestConfigs.h"

#include <gtest/gtest.h>

namespace {

using namespace RulesTestConfigs;
using Choice = RuleTexts::TargetChoice;

TEST(RuleTexts, TheCaptionShowsTheHostOnlyWhenThePatternSaysMore) {
    const struct {
        QString pattern;
        std::optional<QString> caption;
    } cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("example.com"), std::nullopt},
        {QStringLiteral("Docs.EXAMPLE.com"), std::nullopt},
        {QStringLiteral(" \texample.com\t "), std::nullopt},
        {QStringLiteral("https://Docs.Example.com/a/path?q#f"), QStringLiteral("docs.example.com")},
        {QStringLiteral("example.com:8443"), QStringLiteral("example.com")},
        {QStringLiteral("me@example.com"), QStringLiteral("example.com")},
        {QStringLiteral("example.com/path"), QStringLiteral("example.com")},
        {QStringLiteral("example.com.."), QStringLiteral("example.com")},
        // The caption reads as the host the browser visits, in Unicode where it has a spelling.
        {QStringLiteral("bücher.test"), std::nullopt},
        {QStringLiteral("BÜCHER.test"), std::nullopt},
        {QStringLiteral("xn--bcher-kva.test"), QStringLiteral("bücher.test")},
        {QStringLiteral("https://xn--bcher-kva.test/x"), QStringLiteral("bücher.test")},
        {QStringLiteral("\uff41\uff0etest"), QStringLiteral("a.test")},
        {QStringLiteral("a.test\u3002"), QStringLiteral("a.test")},
        // An IP address reads in its one form.
        {QStringLiteral("127.0.0.1"), std::nullopt},
        {QStringLiteral("[::1]"), std::nullopt},
        {QStringLiteral("127.1"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("0x7f.1"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("::1"), QStringLiteral("[::1]")},
        {QStringLiteral("http://[0:0::1]:8080/"), QStringLiteral("[::1]")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RuleTexts::hostCaption(c.pattern), c.caption) << c.pattern.toStdString();
}

TEST(RuleTexts, RowsShowThePatternAndTheTargetOrWhatIsMissing) {
    const AppConfig config = routed();
    EXPECT_EQ(RuleTexts::patternText(rule({}, QString(), {})), QStringLiteral("(empty pattern)"));
    EXPECT_EQ(RuleTexts::patternText(rule({}, QStringLiteral("  "), {})), QStringLiteral("  "));
    EXPECT_EQ(RuleTexts::targetName(config, config.rules.at(3)), QStringLiteral("Hidden"));
    EXPECT_EQ(RuleTexts::targetName(config, config.rules.at(6)), std::nullopt);
}

TEST(RuleTexts, TheEditorOffersEveryTargetAndMarksWhatCannotTakeAMatch) {
    const AppConfig config = routed();
    const QList<Choice> targets{{QStringLiteral("Firefox"), QStringLiteral("FIREFOX")},
                                {QStringLiteral("Chrome Private"), QStringLiteral("PRIVATE")},
                                {QStringLiteral("Hidden (hidden)"), QStringLiteral("HIDDEN")}};
    const RoutingRule toFirefox = config.rules.at(0);
    const RoutingRule toHidden = config.rules.at(3);
    const RoutingRule toNothing = config.rules.at(6);

    EXPECT_EQ(RuleTexts::targetChoices(config, toFirefox), targets);
    EXPECT_EQ(
        RuleTexts::targetChoices(config, toNothing),
        (QList<Choice>{{QStringLiteral("Choose a target…"), QStringLiteral("REMOVED")}} + targets));
    EXPECT_FALSE(RuleTexts::pointsAtHiddenTarget(config, toFirefox));
    EXPECT_TRUE(RuleTexts::pointsAtHiddenTarget(config, toHidden));
    EXPECT_FALSE(RuleTexts::pointsAtHiddenTarget(config, toNothing));
}

TEST(RuleTexts, ARuleThatIsGoneReadsAsABlankRuleOfItsId) {
    const AppConfig config = routed();
    EXPECT_EQ(RuleTexts::rule(config, QStringLiteral("R3")), config.rules.at(2));
    EXPECT_EQ(RuleTexts::rule(config, QStringLiteral("NONE")),
              rule(QStringLiteral("NONE"), QString(), QString()));
}

} // namespace
