#include "links/RouteDecision.h"

#include <gtest/gtest.h>

// Readable failures; static so that no other test file's printer clashes with it.
static void PrintTo(const RouteDecision &decision, std::ostream *out) {
    switch (decision.kind) {
    case RouteDecision::Kind::open:
        *out << "open " << decision.target->id.toStdString()
             << (decision.target->isEnabled ? "" : " (hidden)") << " by rule "
             << decision.matchedRuleID.value_or(QStringLiteral("(none)")).toStdString();
        break;
    case RouteDecision::Kind::pick:
        *out << "pick";
        for (const BrowserTarget &target : decision.targets) {
            *out << ' ' << target.id.toStdString();
        }
        break;
    case RouteDecision::Kind::fallback:
        *out << "fallback";
        break;
    }
}

namespace {

BrowserTarget target(const char *id, bool isEnabled = true) {
    BrowserTarget result;
    result.id = QString::fromLatin1(id);
    result.name = QString::fromLatin1(id);
    result.browserBundleID = QStringLiteral("com.google.Chrome");
    result.isEnabled = isEnabled;
    return result;
}

RoutingRule rule(const char *id, const char *pattern, const char *targetID, bool isEnabled = true) {
    return {QString::fromLatin1(id), QString::fromLatin1(pattern), QString::fromLatin1(targetID),
            isEnabled, std::nullopt};
}

AppConfig config(QList<BrowserTarget> targets, QList<RoutingRule> rules, bool alwaysAsk = true,
                 bool pickerPaused = false) {
    AppConfig result;
    result.targets = std::move(targets);
    result.rules = std::move(rules);
    result.alwaysAsk = alwaysAsk;
    result.pickerPaused = pickerPaused;
    return result;
}

Link link(const char *text) {
    return *Link::parse(QString::fromLatin1(text));
}

struct RoutingCase {
    const char *what;
    AppConfig config;
    const char *link;
    RouteDecision expected;
};

TEST(RouteDecision, FollowsThePausedRulePickerFallbackOrder) {
    const BrowserTarget a = target("a");
    const BrowserTarget b = target("b");
    const BrowserTarget hidden = target("h", false);
    const RoutingCase cases[] = {
        {"paused skips a matching rule", config({a}, {rule("r", "a.test", "a")}, true, true),
         "https://a.test", RouteDecision::fallback()},
        {"paused with the picker off", config({a}, {}, false, true), "https://a.test",
         RouteDecision::fallback()},
        {"a matching rule opens its target", config({a, b}, {rule("r", "*.a.test", "b")}),
         "https://www.A.test:8443/x", RouteDecision::open(b, QStringLiteral("r"))},
        {"the earlier of two matching rules decides",
         config({a, b}, {rule("r1", "a.test", "b"), rule("r2", "*", "a")}), "https://a.test",
         RouteDecision::open(b, QStringLiteral("r1"))},
        {"a disabled rule never matches",
         config({a, b}, {rule("r1", "a.test", "b", false), rule("r2", "a.test", "a")}),
         "https://a.test", RouteDecision::open(a, QStringLiteral("r2"))},
        {"a rule with a hidden target is passed over",
         config({a, hidden}, {rule("r1", "a.test", "h"), rule("r2", "*", "a")}), "https://a.test",
         RouteDecision::open(a, QStringLiteral("r2"))},
        {"a rule naming no target is passed over",
         config({a}, {rule("r1", "a.test", "gone"), rule("r2", "a.test", "a")}), "https://a.test",
         RouteDecision::open(a, QStringLiteral("r2"))},
        {"target ids compare exactly", config({a}, {rule("r1", "a.test", "A")}), "https://a.test",
         RouteDecision::pick({a})},
        {"only the first target with the rule's id counts",
         config({target("x", false), target("x")}, {rule("r", "a.test", "x")}), "https://a.test",
         RouteDecision::pick({target("x")})},
        {"no rule matches: the picker shows the shown targets",
         config({a, hidden, b}, {rule("r", "b.test", "a")}), "https://a.test",
         RouteDecision::pick({a, b})},
        {"a percent-encoded host is matched as the host it stands for",
         config({a, b}, {rule("r", "bank.test", "b")}), "https://%62ank.test/",
         RouteDecision::open(b, QStringLiteral("r"))},
        {"a host in Unicode takes a rule in its xn-- form",
         config({a, b}, {rule("r", "xn--bcher-kva.test", "b")}), "https://b%C3%BCcher.test/",
         RouteDecision::open(b, QStringLiteral("r"))},
        {"a web link without \"//\" is matched by its host",
         config({a, b}, {rule("r", "a.test", "b")}), "https:a.test/x",
         RouteDecision::open(b, QStringLiteral("r"))},
        {"a web link with one slash is matched by its host",
         config({a, b}, {rule("r", "a.test", "b")}), "http:/a.test/x",
         RouteDecision::open(b, QStringLiteral("r"))},
        {"a web link with three slashes is matched by its host",
         config({a, b}, {rule("r", "a.test", "b")}), "https:///a.test/x",
         RouteDecision::open(b, QStringLiteral("r"))},
        {"a file link matches no rule", config({a}, {rule("r", "*", "a")}), "file:///tmp/x.html",
         RouteDecision::pick({a})},
        {"picker on with every target hidden", config({hidden}, {}), "https://a.test",
         RouteDecision::fallback()},
        {"picker off opens the fallback target, hidden or not", config({hidden, a}, {}, false),
         "https://a.test", RouteDecision::open(hidden, std::nullopt)},
        {"picker off with no targets at all", config({}, {rule("r", "*", "a")}, false),
         "https://a.test", RouteDecision::fallback()},
        {"a rule still wins with the picker off", config({a, b}, {rule("r", "a.test", "b")}, false),
         "https://a.test", RouteDecision::open(b, QStringLiteral("r"))},
    };
    for (const RoutingCase &test : cases) {
        EXPECT_EQ(RouteDecision::decide(link(test.link), test.config), test.expected) << test.what;
    }
}

TEST(RouteDecision, EqualityComparesCaseAndPayload) {
    const BrowserTarget a = target("a");
    EXPECT_EQ(RouteDecision::fallback(), RouteDecision::fallback());
    EXPECT_NE(RouteDecision::open(a, std::nullopt), RouteDecision::open(a, QStringLiteral("r")));
    EXPECT_NE(RouteDecision::open(a, QStringLiteral("r")),
              RouteDecision::open(target("b"), QStringLiteral("r")));
    EXPECT_NE(RouteDecision::pick({}), RouteDecision::fallback());
    EXPECT_NE(RouteDecision::pick({a}), RouteDecision::pick({a, a}));
}

} // namespace
