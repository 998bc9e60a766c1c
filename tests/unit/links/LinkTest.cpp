#include "links/Link.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkSplitting, SplitsTheTextIntoItsPartsWithoutChangingIt) {
    const struct {
        const char *text;
        const char *scheme;
        const char *authority;
        const char *host;
        const char *path;
        std::optional<QString> query;
        std::optional<QString> fragment;
    } cases[] = {
        {"https://www.a.test/x/y?q=1&r=%20#top", "https", "www.a.test", "www.a.test", "/x/y",
         QStringLiteral("q=1&r=%20"), QStringLiteral("top")},
        {"HTTP://User:Pw@Mixed.A.Test:8080", "http", "User:Pw@Mixed.A.Test:8080", "Mixed.A.Test",
         "", std::nullopt, std::nullopt},
        {"http://[::1]:8000/p", "http", "[::1]:8000", "::1", "/p", std::nullopt, std::nullopt},
        {"https://a@b@c.test/", "https", "a@b@c.test", "c.test", "/", std::nullopt, std::nullopt},
        {"https://a.test?#", "https", "a.test", "a.test", "", QString(QLatin1String("")),
         QString(QLatin1String(""))},
        {"https://a.test#f?not-a-query", "https", "a.test", "a.test", "", std::nullopt,
         QStringLiteral("f?not-a-query")},
        {"file:///tmp/a%20b.webloc", "file", "", "", "/tmp/a%20b.webloc", std::nullopt,
         std::nullopt},
        {"mailto:someone@a.test", "mailto", "", "", "someone@a.test", std::nullopt, std::nullopt},
        {"x-Custom+1.2:opaque", "x-custom+1.2", "", "", "opaque", std::nullopt, std::nullopt},
        // A backslash ends a web link's authority, as it does in the browser that opens it.
        {"https://a.test\\@b.test/x", "https", "a.test", "a.test", "\\@b.test/x", std::nullopt,
         std::nullopt},
        {"x-other://a.test\\@b.test/x", "x-other", "a.test\\@b.test", "b.test", "/x", std::nullopt,
         std::nullopt},
        // A web link's host needs no "//" before it: browsers skip any slashes and backslashes.
        {"https:a.test/x", "https", "a.test", "a.test", "/x", std::nullopt, std::nullopt},
        {"http:/a.test/x", "http", "a.test", "a.test", "/x", std::nullopt, std::nullopt},
        {"https:///a.test/x", "https", "a.test", "a.test", "/x", std::nullopt, std::nullopt},
        {"HTTPS:\\\\u@a.test:1/x?q", "https", "u@a.test:1", "a.test", "/x", QStringLiteral("q"),
         std::nullopt},
        {"wss:/\\a.test", "wss", "a.test", "a.test", "", std::nullopt, std::nullopt},
        // File links and other schemes still need exactly "//".
        {"file:/tmp/x", "file", "", "", "/tmp/x", std::nullopt, std::nullopt},
        {"x-other:/a.test/x", "x-other", "", "", "/a.test/x", std::nullopt, std::nullopt},
    };
    for (const auto &test : cases) {
        const QString text = QString::fromLatin1(test.text);
        const std::optional<Link> link = Link::parse(text);
        ASSERT_TRUE(link) << test.text;
        EXPECT_EQ(link->text, text);
        EXPECT_EQ(link->scheme.toStdString(), test.scheme) << test.text;
        EXPECT_EQ(link->authority.toStdString(), test.authority) << test.text;
        EXPECT_EQ(link->host.toStdString(), test.host) << test.text;
        EXPECT_EQ(link->path.toStdString(), test.path) << test.text;
        EXPECT_EQ(link->query, test.query) << test.text;
        EXPECT_EQ(link->fragment, test.fragment) << test.text;
    }
}

TEST(LinkHost, IsTheHostTheBrowserVisits) {
    const std::pair<const char *, const char *> cases[] = {
        {"https://Evil.Test/x", "evil.test"},
        {"https://%65vil.test/", "evil.test"},
        {"https://user@b%C3%BCcher.test:8443/", "xn--bcher-kva.test"},
        {"https://trusted.test@evil.test/", "evil.test"},
        {"https://a.test\\@b.test/", "a.test"},
        {"http://2130706433/", "127.0.0.1"},
        {"http://0x7f.1:8080/", "127.0.0.1"},
        {"http://0177.0.0.1/", "127.0.0.1"},
        {"http://127.1/", "127.0.0.1"},
        {"http://[::1]:8080/", "[::1]"},
        {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
        // A host no browser reads stays as written, escapes decoded.
        {"https://a%20b.test/", "a b.test"},
        {"http://1.2.3.4.5/", "1.2.3.4.5"},
        {"file:///tmp/x", ""},
    };
    for (const auto &[text, host] : cases)
        EXPECT_EQ(Link::parse(QString::fromLatin1(text))->webHost().toStdString(), host) << text;
}

TEST(LinkSplitting, TextsWithoutASchemeAreNoLinks) {
    for (const char *text : {"", "www.a.test", "/tmp/file", ":a", "1http://a.test",
                             " https://a.test", "ht tp://a.test", "a.test/x:y"}) {
        EXPECT_EQ(Link::parse(QString::fromLatin1(text)), std::nullopt) << text;
    }
}

TEST(LinkSplitting, LocalFilesRoundTripThroughFileLinks) {
    for (const QString &path :
         {QStringLiteral("/tmp/plain.url"), QStringLiteral("/tmp/with space/ä #1?.webloc"),
          QStringLiteral("/tmp/100%.txt")}) {
        const Link link = Link::fromLocalFile(path);
        EXPECT_TRUE(link.isFile());
        EXPECT_TRUE(link.host.isEmpty());
        EXPECT_EQ(link.query, std::nullopt) << path.toStdString();
        EXPECT_EQ(link.fragment, std::nullopt) << path.toStdString();
        EXPECT_FALSE(link.text.contains(QLatin1Char(' ')));
        EXPECT_EQ(link.localFile(), path);
        EXPECT_EQ(Link::parse(link.text), link);
    }
}

TEST(LinkSplitting, LocalFileIsEmptyForOtherLinksAndRemoteHosts) {
    EXPECT_EQ(Link::parse(QStringLiteral("file://localhost/tmp/a%20b"))->localFile(),
              QStringLiteral("/tmp/a b"));
    EXPECT_EQ(Link::parse(QStringLiteral("file://server/share/x"))->localFile(), QString());
    EXPECT_EQ(Link::parse(QStringLiteral("https://a.test/tmp/x"))->localFile(), QString());
}

} // namespace
