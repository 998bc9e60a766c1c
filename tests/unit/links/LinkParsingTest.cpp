#include "links/LinkParsing.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<QString> textOf(const std::optional<Link> &link) {
    return link ? std::optional<QString>(link->text) : std::nullopt;
}

struct TextCase {
    const char *input;
    std::optional<const char *> expected;
};

std::optional<QString> expectedText(const TextCase &c) {
    return c.expected ? std::optional<QString>(QString::fromUtf8(*c.expected)) : std::nullopt;
}

} // namespace

TEST(LenientURL, ReadsLinksLenientlyButNeverWithoutAScheme) {
    const TextCase cases[] = {
        {"https://example.org/a", "https://example.org/a"},
        {" \n\thttps://example.org/a \n", "https://example.org/a"},
        {"HTTPS://Example.org/a%20b", "HTTPS://Example.org/a%20b"},
        {"https://example.org/search?q=two words", "https://example.org/search?q=two%20words"},
        {"https://example.org/über", "https://example.org/%C3%BCber"},
        {"https://example.org/a b#part two", "https://example.org/a%20b#part%20two"},
        // escapes already in the text are kept, not encoded a second time
        {"https://example.org/a%20b c", "https://example.org/a%20b%20c"},
        {"https://example.org/search?q=50%25 off", "https://example.org/search?q=50%25%20off"},
        // a "%" that starts no escape (browsers open such links) becomes the escape "%25"
        {"https://example.org/100% off", "https://example.org/100%25%20off"},
        {"https://a.test/?q=50%", "https://a.test/?q=50%25"},
        {"https://a.test/a%zz", "https://a.test/a%25zz"},
        {"https://a.test/%4#%", "https://a.test/%254#%25"},
        {"https://a.test/%e2%82%ac%", "https://a.test/%e2%82%ac%25"},
        {"http://[::1]:8080/x y", "http://[::1]:8080/x%20y"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"file:///tmp/a%20b.webloc", "file:///tmp/a%20b.webloc"},
        {"www.example.org", std::nullopt},
        {"example.org/path", std::nullopt},
        {"", std::nullopt},
        {" \n ", std::nullopt},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(textOf(LinkParsing::lenientURL(QString::fromUtf8(c.input))), expectedText(c))
            << c.input;
}

// The text a browser reads, so that the browser visits the host rules were matched against.
TEST(LenientURL, ReadsTabsLineBreaksAndBackslashesAsBrowsersDo) {
    const TextCase cases[] = {
        {"https://ev\til.test/", "https://evil.test/"},
        {"https://evil.te\nst/pa\r\nth?q=a\tb#f\tg", "https://evil.test/path?q=ab#fg"},
        {"\x01https://a.test/x\x1f", "https://a.test/x"},
        {"https:\\\\evil.test\\", "https://evil.test/"},
        {"https://evil.test\\@trusted.test/", "https://evil.test/@trusted.test/"},
        {"HTTP:\\a.test\\p\\q", "HTTP:/a.test/p/q"},
        {"file:\\\\\\tmp\\a.html", "file:///tmp/a.html"},
        // a query or a fragment keeps its backslashes, as do other schemes
        {"https://a.test/p?q=a\\b#c\\d", "https://a.test/p?q=a%5Cb#c%5Cd"},
        {"https://a.test\\p#x?y\\z", "https://a.test/p#x?y%5Cz"},
        {"mailto:a\\b@a.test", "mailto:a%5Cb@a.test"},
        {"\t\n", std::nullopt},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(textOf(LinkParsing::lenientURL(QString::fromUtf8(c.input))), expectedText(c))
            << c.input;
}

TEST(LenientURL, GivesTheSchemeLowerCasedButKeepsTheTextAsReceived) {
    const std::optional<Link> link =
        LinkParsing::lenientURL(QStringLiteral("HTTPS://Example.org/A"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme, QStringLiteral("https"));
    EXPECT_EQ(link->host, QStringLiteral("Example.org"));
    EXPECT_EQ(link->text, QStringLiteral("HTTPS://Example.org/A"));
}

TEST(FirstWebLink, FindsTheFirstHttpLinkInFreeText) {
    const TextCase cases[] = {
        // written out: kept exactly, scheme included
        {"see https://example.org/x.", "https://example.org/x"},
        {"http://example.org/plain", "http://example.org/plain"},
        {"HTTP://Example.org/A", "HTTP://Example.org/A"},
        {"  \n https://example.org/a \n", "https://example.org/a"},
        {"first https://a.example.org/1 then https://b.example.org/2", "https://a.example.org/1"},
        // scheme-less hosts with a known suffix get https
        {"www.example.org", "https://www.example.org"},
        {"go to example.co.uk/path?q=1, then", "https://example.co.uk/path?q=1"},
        {"(see example.org/path)", "https://example.org/path"},
        {"bücher.de ist offen", "https://bücher.de"},
        // a "www." name is a web site even under a private or new suffix
        {"open www.a.test/path", "https://www.a.test/path"},
        {"www.foo.internal.", "https://www.foo.internal"},
        // what ends a sentence or a quote is not part of the link
        {"\"https://example.org/q\"", "https://example.org/q"},
        {"<https://example.org/a>", "https://example.org/a"},
        {"(https://example.org/a)", "https://example.org/a"},
        {"https://en.wikipedia.org/wiki/Foo_(bar)!", "https://en.wikipedia.org/wiki/Foo_(bar)"},
        {"[link](https://example.org/a).", "https://example.org/a"},
        {"(see https://example.org/f_(x)).", "https://example.org/f_(x)"},
        {"https://example.org/a]}).", "https://example.org/a"},
        {"“https://example.org/q”", "https://example.org/q"},
        {"«https://example.org/über»", "https://example.org/über"},
        {"see https://example.org/a…", "https://example.org/a"},
        {"「https://example.org/b」。", "https://example.org/b"},
        // mail addresses are not links, and other schemes are skipped
        {"write to someone@example.org", std::nullopt},
        {"first.name.de@example.org", std::nullopt},
        {"mailto:someone@example.org or https://example.org/b", "https://example.org/b"},
        {"ftp://example.org/file", std::nullopt},
        // no known suffix, no link
        {"readme.notatld and e.g. this", std::nullopt},
        {"co.uk", std::nullopt},
        {"https://", std::nullopt},
        {"", std::nullopt},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(textOf(LinkParsing::firstWebLink(QString::fromUtf8(c.input))), expectedText(c))
            << c.input;
}

TEST(FirstWebLink, TrimsAVeryLongRunOfClosingBracketsWithoutStalling) {
    const QString closers(200'000, u')');
    EXPECT_EQ(textOf(LinkParsing::firstWebLink(QStringLiteral("https://example.org/a") + closers)),
              QStringLiteral("https://example.org/a"));
    EXPECT_EQ(textOf(LinkParsing::firstWebLink(QStringLiteral("example.org/(b") + closers)),
              QStringLiteral("https://example.org/(b)"));
}

TEST(UpgradeDetectedLink, RaisesOnlyASchemeTheDetectorAdded) {
    const Link added = *Link::parse(QStringLiteral("http://www.example.org/a"));
    EXPECT_EQ(LinkParsing::upgradeDetectedLink(added, QStringLiteral("www.example.org/a")).text,
              QStringLiteral("https://www.example.org/a"));
    EXPECT_EQ(LinkParsing::upgradeDetectedLink(added, QStringLiteral("HTTP://www.example.org/a")),
              added);
    const Link other = *Link::parse(QStringLiteral("ftp://example.org/a"));
    EXPECT_EQ(LinkParsing::upgradeDetectedLink(other, QStringLiteral("example.org/a")), other);
}

TEST(DisplayHost, ShowsTheHostWithoutOneLeadingWwwOrTheFileName) {
    const std::pair<const char *, const char *> cases[] = {
        {"https://www.example.org/x", "example.org"},
        {"https://www.www.example.org/", "www.example.org"},
        {"https://WWW.Example.org/", "WWW.Example.org"},
        {"https://user@sub.example.org:8443/p", "sub.example.org"},
        {"https://b%C3%BCcher.example/%C3%A4", "bücher.example"},
        {"https://%77ww.example.org/", "example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"file:///tmp/www.My%20Link.webloc", "www.My Link.webloc"},
        {"file://server/share/notes%20page.html", "notes page.html"},
        {"file:///", "/"},
        {"file:///tmp/folder/", "folder"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(LinkParsing::displayHost(*Link::parse(QString::fromUtf8(input))),
                  QString::fromUtf8(expected))
            << input;
}
