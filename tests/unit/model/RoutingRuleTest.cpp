#include "model/RoutingRule.h"

#include <gtest/gtest.h>

namespace {

struct MatchCase {
    const char *pattern;
    const char *host;
    bool matches;
};

void PrintTo(const MatchCase &test, std::ostream *out) {
    *out << '"' << test.pattern << "\" vs \"" << test.host << '"';
}

class HostPatternMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(HostPatternMatching, DecidesWhetherThePatternTakesTheHost) {
    EXPECT_EQ(RoutingRule::matches(QString::fromUtf8(GetParam().host),
                                   QString::fromUtf8(GetParam().pattern)),
              GetParam().matches);
}

// Letter case never matters, on either side.
TEST_P(HostPatternMatching, GivesTheSameAnswerInCapitals) {
    EXPECT_EQ(RoutingRule::matches(QString::fromUtf8(GetParam().host).toUpper(),
                                   QString::fromUtf8(GetParam().pattern).toUpper()),
              GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostPatternMatching,
    testing::Values(MatchCase{"a.test", "a.test", true}, MatchCase{"a.test", "w.a.test", true},
                    MatchCase{"a.test", "x.y.a.test", true}, MatchCase{"a.test", "ba.test", false},
                    MatchCase{"a.test", "a.test.b", false}, MatchCase{"*.a.test", "a.test", true},
                    MatchCase{"*.a.test", "x.a.test", true}, MatchCase{"*a.test", "ba.test", true},
                    MatchCase{"*a.test", "a.test", true}, MatchCase{"a.*.test", "a.b.c.test", true},
                    MatchCase{"a.*.test", "a.test", false}, MatchCase{"*.a.test*", "a.test", false},
                    MatchCase{"*.a.test*", "x.a.testing", true}, MatchCase{"*", "localhost", true},
                    MatchCase{"*.*", "localhost", false}, MatchCase{"a.test:", "a.test", true},
                    MatchCase{"a.test:abc", "a.test", false}, MatchCase{"a?.test", "a", true},
                    MatchCase{"A.TEST.", "a.test", true}, MatchCase{"a.test", "A.Test.", true},
                    MatchCase{"w.a.test", "a.test", false}, MatchCase{" ", "a.test", false},
                    MatchCase{"a.test", "", false}));

INSTANTIATE_TEST_SUITE_P(
    MoreShapes, HostPatternMatching,
    testing::Values(
        // Regular-expression characters are plain characters.
        MatchCase{"a+b.test", "a+b.test", true}, MatchCase{"a.test", "aXtest", false},
        MatchCase{"*(x).test", "q(x).test", true}, MatchCase{"*[a].test", "a.test", false},
        // A whole link, a user and a port reduce to the host.
        MatchCase{"HTTPS://user:pw@A.Test:8443/path?q=1#frag", "a.test", true},
        MatchCase{"user@b.a.test:80", "b.a.test", true},
        MatchCase{"\n *.a.test \t", "x.a.test", true}, MatchCase{"*.", "anything", true},
        MatchCase{"a.test", " ", false},
        // Stars inside the text, at the ends and in a row.
        MatchCase{"a*b*c", "abc", true}, MatchCase{"a*b*c", "axxbyyc", true},
        MatchCase{"a*b*c", "acb", false}, MatchCase{"a**c", "ac", true},
        MatchCase{"ab*ba", "aba", false}, MatchCase{"xn--*.test", "XN--BCHER-KVA.test", true},
        MatchCase{"bücher.test", "BÜCHER.TEST", true},
        // Many stars against a long host stay quick and correct.
        MatchCase{
            "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b",
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
            false}));

// One host spelled the ways a browser reads as that host: in Unicode or in its "xn--" form, with
// full-width letters or dots, with an ideographic full stop, decomposed.
INSTANTIATE_TEST_SUITE_P(
    Spellings, HostPatternMatching,
    testing::Values(
        MatchCase{"bücher.test", "xn--bcher-kva.test", true},
        MatchCase{"xn--bcher-kva.test", "bücher.test", true},
        MatchCase{"xn--bcher-kva.test", "www.bücher.test", true},
        MatchCase{"https://Bücher.test/x", "www.xn--bcher-kva.test", true},
        MatchCase{"*.bücher.test", "www.xn--bcher-kva.test", true},
        MatchCase{"bü*.test", "xn--bcher-kva.test", true},
        MatchCase{"b*.xn--bcher-kva.test", "bü.bücher.test", true},
        MatchCase{"b*.test", "xn--bcher-kva.test", true}, MatchCase{"b*.test", "bücher.test", true},
        MatchCase{"xn--*.test", "bücher.test", true},
        MatchCase{"bücher.test", "bu\u0308cher.test", true},
        MatchCase{"bücher.test", "bucher.test", false}, MatchCase{"bü*.test", "bucher.test", false},
        MatchCase{"a.test", "a\uff0etest", true}, MatchCase{"a.test", "\uff41.test", true},
        MatchCase{"a.test", "a.test\u3002", true}, MatchCase{"a.test", "a\uff61test", true},
        MatchCase{"a.test", "w\u3002a\u3002test", true},
        MatchCase{"\uff41\uff0e\uff54\uff45\uff53\uff54", "a.test", true},
        MatchCase{"a.test\u3002", "a.test", true}, MatchCase{"*.a.test", "x\uff0ea.test", true},
        MatchCase{"a.test", "ba\uff0etest", false}));

// An IP address in any form a browser reads, on either side: hosts arrive as browsers read them
// ("127.0.0.1", "[::1]"), and a pattern may be typed in any form of the address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, HostPatternMatching,
    testing::Values(
        MatchCase{"127.0.0.1", "127.0.0.1", true}, MatchCase{"127.1", "127.0.0.1", true},
        MatchCase{"0x7f.1", "127.0.0.1", true}, MatchCase{"2130706433", "127.0.0.1", true},
        MatchCase{"http://0177.0.0.1:8080/x", "127.0.0.1", true},
        MatchCase{"127.0.0.1", "127.1", true}, MatchCase{"127.0.0.1", "127.0.0.2", false},
        // An address has no sub-domains.
        MatchCase{"0.1", "127.0.0.1", false}, MatchCase{"0.0.1", "127.0.0.1", false},
        MatchCase{"[::1]", "[::1]", true}, MatchCase{"::1", "[::1]", true},
        MatchCase{"[0:0::1]", "[::1]", true}, MatchCase{"0:0:0:0:0:0:0:1", "[::1]", true},
        MatchCase{"[::1]:8080", "[::1]", true}, MatchCase{"http://[::1]:8080/", "[::1]", true},
        MatchCase{"[::1]", "::1", true}, MatchCase{"[::1]", "[::2]", false},
        MatchCase{"[2001:db8::1]", "[2001:DB8:0:0:0:0:0:1]", true},
        MatchCase{"::1", "127.0.0.1", false}));

TEST(HostPatternNormalisation, ReducesAPatternToTheHostItStandsFor) {
    const struct {
        const char *pattern;
        const char *normalized;
    } cases[] = {
        {"HTTPS://user@A.Test:8443/path?q#f", "a.test"},
        {"user@b.a.test:80", "b.a.test"},
        {"a@b@c.test", "c.test"},
        {"a.test:abc", "a.test:abc"},
        {"a.test:", "a.test"},
        {"a.test:\u0661\u0662", "a.test"},         // numerals of any script count as a port
        {"a.test:\U0001D7CF\U0001D7CE", "a.test"}, // also those beyond the BMP
        {"*.", "*"},
        {"a.test...", "a.test"},
        {"x://y://z.test", "y"},
        // Only the first "://" is a scheme, even when a path comes before it.
        {"a/x://b.test://c", "b.test"},
        {"a?x://b.test/y://c", "b.test"},
        {"#a.test", ""},
        {"https://B\u00fccher.test/x", "xn--bcher-kva.test"},
        {"XN--BCHER-KVA.test", "xn--bcher-kva.test"},
        {"*.b\u00fccher.test", "*.xn--bcher-kva.test"},
        {"\uff41\uff0etest\u3002\u3002", "a.test"},
        // An IP address in its one form.
        {"::1", "[::1]"},
        {"[0:0::1]:8080", "[::1]"},
        {"[::1]:", "[::1]"},
        {"http://user@[::1]:8080/x", "[::1]"},
        {"0X7F.1", "127.0.0.1"},
        {"2130706433:80", "127.0.0.1"},
        {"1.2.3.4.5", "1.2.3.4.5"},
        {"*.0.0.1", "*.0.0.1"},
        {"[not-an-address]", "[not-an-address]"},
        {"a:b:80", "a:b"},
        {"  \n", ""},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(RoutingRule::normalizedPattern(QString::fromUtf8(test.pattern)).toStdString(),
                  test.normalized)
            << test.pattern;
    }
}

TEST(HostPatternNormalisation, HostsAreTrimmedLowerCasedAndLoseTrailingDots) {
    EXPECT_EQ(RoutingRule::normalizedHost(QStringLiteral(" A.Test.. ")), QStringLiteral("a.test"));
    EXPECT_EQ(RoutingRule::normalizedHost(QStringLiteral("...")), QString());
    EXPECT_EQ(RoutingRule::normalizedHost(QStringLiteral(" B\u00dcCHER\uff0eTest\u3002 ")),
              QStringLiteral("xn--bcher-kva.test"));
}

} // namespace
