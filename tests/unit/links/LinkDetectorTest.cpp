#include "links/LinkDetector.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct DetectorCase {
    const char *text;
    std::optional<const char *> matched; // the text the link covers; none: no link
};

std::optional<QString> matchedText(const QString &text) {
    const std::optional<LinkDetector::Match> match = LinkDetector::firstMatch(text);
    return match ? std::optional<QString>(match->matchedText) : std::nullopt;
}

} // namespace

// A name written with "www." is meant as a web site whatever its suffix, a private one or one too
// new for the suffix list included; without "www." the suffix list still decides.
TEST(LinkDetector, AWwwNameIsALinkWhateverItsSuffix) {
    const DetectorCase cases[] = {
        {"www.a.test/path", "www.a.test/path"},
        {"see www.intranet.local/x today", "www.intranet.local/x"},
        {"www.foo.internal", "www.foo.internal"},
        {"at www.foo.corp.", "www.foo.corp"},
        {"WWW.Foo.Corp:8443/a?b=1", "WWW.Foo.Corp:8443/a?b=1"},
        {"(www.build.lan/status)", "www.build.lan/status"},
        {"www.foo.dev", "www.foo.dev"},
        // the suffix list still decides without "www."
        {"a.test/path", std::nullopt},
        {"intranet.local/x", std::nullopt},
        {"wwwfoo.internal", std::nullopt},
        {"my.www.foo.internal", std::nullopt},
        // an address stays an address
        {"someone@www.foo.internal", std::nullopt},
        {"first.www.de@example.internal", std::nullopt},
    };
    for (const DetectorCase &c : cases) {
        const std::optional<QString> expected =
            c.matched ? std::optional<QString>(QString::fromUtf8(*c.matched)) : std::nullopt;
        EXPECT_EQ(matchedText(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

TEST(LinkDetector, AWwwNameGetsTheHostItWasWrittenWith) {
    const std::optional<LinkDetector::Match> match =
        LinkDetector::firstMatch(QStringLiteral("www.intranet.local/x"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->link.host, QStringLiteral("www.intranet.local"));
    EXPECT_EQ(match->link.path, QStringLiteral("/x"));
}
