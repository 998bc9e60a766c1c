#include "settings/LinkTester.h"

#include "RulesTestConfigs.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const RuleVerdict &verdict, std::ostream *out) {
    *out << '"' << verdict.text.toStdString() << "\" " << verdict.symbol.toStdString()
         << (verdict.isRuleMatch ? " (rule match)" : "");
}

namespace {

using namespace RulesTestConfigs;

const QString safeFallback = QStringLiteral("Firefox ESR");

RuleVerdict ruleMatch(const char *pattern, const char *name) {
    return {QStringLiteral("Rule “%1” → opens in %2")
                .arg(QString::fromUtf8(pattern), QString::fromUtf8(name)),
            QStringLiteral("checkmark.circle.fill"), true};
}
const RuleVerdict picker{QStringLiteral("No rule matches → shows the corvel"),
                         QStringLiteral("circle.circle"), false};
const RuleVerdict notALink{QStringLiteral("That doesn't look like a link."),
                           QStringLiteral("questionmark.circle"), false};
RuleVerdict corvelOff(const char *name) {
    return {QStringLiteral("Corvel is off (“Always show picker” is unchecked) → opens in ") +
                QString::fromUtf8(name),
            QStringLiteral("arrow.right.circle"), false};
}
RuleVerdict paused(const char *name) {
    return {QStringLiteral("Picker is paused → opens in ") + QString::fromUtf8(name),
            QStringLiteral("pause.circle"), false};
}
RuleVerdict noneShown(const char *name) {
    return {QStringLiteral("No targets shown → opens in ") + QString::fromUtf8(name),
            QStringLiteral("arrow.right.circle"), false};
}

AppConfig with(const std::function<void(AppConfig &)> &change) {
    AppConfig config = routed();
    change(config);
    return config;
}

TEST(LinkTester, GivesTheVerdictOfTheLiveRoutingDecision) {
    const AppConfig base = routed();
    const AppConfig pausedConfig = with([](AppConfig &c) { c.pickerPaused = true; });
    const AppConfig pickerOff = with([](AppConfig &c) {
        c.alwaysAsk = false;
        c.fallbackTargetID = QStringLiteral("HIDDEN");
    });
    const AppConfig allHidden = with([](AppConfig &c) {
        for (BrowserTarget &t : c.targets)
            t.isEnabled = false;
    });
    const AppConfig noTargets = with([](AppConfig &c) { c.targets.clear(); });
    const AppConfig noTargetsPickerOff = with([](AppConfig &c) {
        c.targets.clear();
        c.alwaysAsk = false;
    });
    const AppConfig noTargetsPaused = with([](AppConfig &c) {
        c.targets.clear();
        c.pickerPaused = true;
    });

    const struct {
        const char *what;
        const AppConfig &config;
        QString typed;
        std::optional<RuleVerdict> verdict;
    } cases[] = {
        {"empty", base, QString(), std::nullopt},
        {"blank", base, QStringLiteral("  \n\t "), std::nullopt},
        {"bare host", base, QStringLiteral("rule.example/page"),
         ruleMatch("rule.example", "Firefox")},
        {"trimmed, any case", base, QStringLiteral("  https://RULE.example/x \n"),
         ruleMatch("rule.example", "Firefox")},
        {"full-width letters and dot", base, QStringLiteral("\uff52ule\uff0eexample/x"),
         ruleMatch("rule.example", "Firefox")},
        {"an ideographic full stop", base, QStringLiteral("https://rule.example\u3002/x"),
         ruleMatch("rule.example", "Firefox")},
        {"a web link without \"//\"", base, QStringLiteral("https:rule.example/x"),
         ruleMatch("rule.example", "Firefox")},
        {"a web link with one slash", base, QStringLiteral("HTTP:/rule.example/x"),
         ruleMatch("rule.example", "Firefox")},
        {"a scheme live intake drops", base, QStringLiteral("ftp://rule.example/file"),
         ruleMatch("rule.example", "Firefox")},
        {"private target", base, QStringLiteral("both.example"),
         ruleMatch("both.example", "Chrome Private")},
        {"a hidden target's rule is passed over", base, QStringLiteral("www.both.example"),
         ruleMatch("both.example", "Chrome Private")},
        {"only a hidden target's rule", base, QStringLiteral("hidden.example"), picker},
        {"the stored pattern, not its host", base, QStringLiteral("pasted.example"),
         ruleMatch("https://Pasted.example/some/path", "Chrome Private")},
        {"a disabled rule", base, QStringLiteral("off.example"), picker},
        {"a rule whose target is gone", base, QStringLiteral("gone.example"), picker},
        {"no rule", base, QStringLiteral("https://nothing.example"), picker},
        {"no host", base, QStringLiteral("https://"), notALink},
        {"a file link", base, QStringLiteral("file:///tmp/page.html"), notALink},
        {"paused, even with a rule", pausedConfig, QStringLiteral("rule.example"),
         paused("Firefox")},
        {"paused without targets", noTargetsPaused, QStringLiteral("rule.example"),
         paused("Firefox ESR")},
        {"picker off: the fallback, hidden or not", pickerOff, QStringLiteral("nothing.example"),
         corvelOff("Hidden")},
        {"picker off, a rule still wins", pickerOff, QStringLiteral("rule.example"),
         ruleMatch("rule.example", "Firefox")},
        {"nothing shown", allHidden, QStringLiteral("rule.example"), noneShown("Firefox")},
        {"no targets", noTargets, QStringLiteral("nothing.example"), noneShown("Firefox ESR")},
        {"no targets, picker off", noTargetsPickerOff, QStringLiteral("nothing.example"),
         noneShown("Firefox ESR")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinkTester::verdict(c.typed, c.config, safeFallback), c.verdict) << c.what;
}

// The tester reads a link's host as live routing does, which is as the browser reads it.
TEST(LinkTester, JudgesTheHostTheBrowserWouldVisit) {
    const AppConfig config = with([](AppConfig &c) {
        c.rules = {
            rule(QStringLiteral("T"), QStringLiteral("trusted.test"), QStringLiteral("PRIVATE")),
            rule(QStringLiteral("E"), QStringLiteral("evil.test"), QStringLiteral("FIREFOX")),
            rule(QStringLiteral("L"), QStringLiteral("127.0.0.1"), QStringLiteral("FIREFOX")),
            rule(QStringLiteral("S"), QStringLiteral("::1"), QStringLiteral("PRIVATE"))};
    });
    const RuleVerdict evil = ruleMatch("evil.test", "Firefox");
    const RuleVerdict loopback = ruleMatch("127.0.0.1", "Firefox");
    const RuleVerdict loopback6 = ruleMatch("::1", "Chrome Private");
    const std::pair<QString, RuleVerdict> cases[] = {
        {QStringLiteral("https://ev\til.test/"), evil},
        {QStringLiteral("https://evil.te\r\nst/"), evil},
        {QStringLiteral("https:\\\\evil.test\\"), evil},
        {QStringLiteral("https://evil.test\\@trusted.test/"), evil},
        {QStringLiteral("https://trusted.test@evil.test/"), evil},
        {QStringLiteral("http://2130706433/"), loopback},
        {QStringLiteral("http://0x7f.1/"), loopback},
        {QStringLiteral("http://0177.0.0.1/"), loopback},
        {QStringLiteral("127.1"), loopback},
        {QStringLiteral("http://[::1]:8080/"), loopback6},
        {QStringLiteral("[0:0::1]"), loopback6},
    };
    for (const auto &[typed, verdict] : cases)
        EXPECT_EQ(LinkTester::verdict(typed, config, safeFallback), verdict) << typed.toStdString();
}

} // namespace
