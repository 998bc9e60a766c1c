#include "BinaryPlistWriter.h"
#include "QtPrinters.h"
#include "links/LinkParsing.h"
#include "links/PropertyList.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A property list without the usual document type.
QByteArray xmlPlist(const QByteArray &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

QByteArray savedPlist(const QByteArray &body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

QByteArray binaryPlist(const char *key, const QString &url = QStringLiteral("https://a.test/")) {
    BinaryPlistWriter plist;
    const int keyObject = plist.string(QString::fromLatin1(key));
    const int value = plist.string(url);
    return plist.bytes(plist.dictionary({{keyObject, value}}));
}

QByteArray binaryWebloc(const QString &url) {
    return binaryPlist("URL", url);
}

QByteArray savedWebloc(const QByteArray &url) {
    return savedPlist("<dict>\n\t<key>URL</key>\n\t<string>" + url + "</string>\n</dict>");
}

class LinkFileTest : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    std::optional<QString> resolved(const QString &name, const QByteArray &bytes) {
        const Link fileLink = Link::fromLocalFile(write(name, bytes));
        const Link result = LinkParsing::resolvingShortcutFile(fileLink);
        if (result == fileLink)
            return std::nullopt;
        return result.text;
    }

    QTemporaryDir dir_;
};

struct FileCase {
    const char *what;
    const char *name;
    QByteArray bytes;
    std::optional<const char *> link; // none: the file link itself goes on
};

} // namespace

TEST_F(LinkFileTest, ResolvesTheLinkEachKindOfLinkFileHolds) {
    const FileCase cases[] = {
        {"XML webloc", "a.webloc", savedWebloc("https://example.org/x"), "https://example.org/x"},
        {"XML webloc, value with spaces", "b.webloc",
         xmlPlist("<dict><key>URL</key><string> https://example.org/a b </string></dict>"),
         "https://example.org/a%20b"},
        {"XML webloc after blank lines, with an entity", "x.webloc",
         "\n  " + savedWebloc("https://example.org/x?a=1&amp;b=2"),
         "https://example.org/x?a=1&b=2"},
        {"XML webloc without the plist wrapper", "y.webloc",
         "<dict><key>URL</key><string>https://example.org/y?a=1&amp;b=2</string></dict>",
         "https://example.org/y?a=1&b=2"},
        {"binary webloc", "c.webloc", binaryWebloc(QStringLiteral("https://example.org/bin")),
         "https://example.org/bin"},
        {"binary webloc, UTF-16 value", "d.webloc",
         binaryWebloc(QStringLiteral("https://example.org/ü")), "https://example.org/%C3%BC"},
        {"extension in capitals", "E.WEBLOC",
         xmlPlist("<dict><key>URL</key><string>https://example.org/e</string></dict>"),
         "https://example.org/e"},
        {"the URL entry is final, even when unusable", "f.webloc",
         xmlPlist("<dict><key>URL</key><string></string>"
                  "<key>Other</key><string>https://example.org/other</string></dict>"),
         std::nullopt},
        // A property list without a "URL" string holds no link, whatever its text shows.
        {"no URL entry", "g.webloc",
         xmlPlist("<dict><key>Link</key><string>https://example.org/g</string></dict>"),
         std::nullopt},
        {"URL entry that is not a string", "h.webloc",
         xmlPlist("<dict><key>URL</key><integer>1</integer>"
                  "<key>x</key><string>https://example.org/h</string></dict>"),
         std::nullopt},
        {"top level that is no dictionary", "i.webloc",
         xmlPlist("<array><string>https://example.org/i</string></array>"), std::nullopt},
        {"saved property list without a URL entry: not its document type", "g1.webloc",
         savedPlist("<dict><key>Title</key><string>x</string></dict>"), std::nullopt},
        {"key written in lower case", "g2.webloc",
         savedPlist("<dict><key>url</key><string>https://example.org/g2</string></dict>"),
         std::nullopt},
        {"URL nested one level down", "g3.webloc",
         savedPlist("<dict><key>Link</key><dict><key>URL</key>"
                    "<string>https://example.org/g3</string></dict></dict>"),
         std::nullopt},
        {"link in a comment", "g4.webloc",
         xmlPlist("<!-- https://example.org/g4 --><dict><key>Title</key><string>x</string></dict>"),
         std::nullopt},
        {"binary property list without a URL entry", "g5.webloc", binaryPlist("Link"),
         std::nullopt},
        {"old-style dictionary without a URL entry", "g6.webloc",
         "{ Link = \"https://example.org/g6\"; }", std::nullopt},
        {"text of one link is no property list", "g7.webloc", "https://example.org/g7\n",
         "https://example.org/g7"},
        // A "%" that starts no escape, in a link browsers open.
        {"webloc link with a lone percent sign", "p1.webloc", savedWebloc("https://a.test/?q=50%"),
         "https://a.test/?q=50%25"},
        {".url link with a lone percent sign", "p2.url",
         "[InternetShortcut]\nURL=https://a.test/a%zz\n", "https://a.test/a%25zz"},
        {"not a property list, link in quotes", "j.webloc",
         "[InternetShortcut] href=\"https://example.org/j\">", "https://example.org/j"},
        {"old-style text webloc, value with spaces", "s.webloc",
         "/* \"https://example.org/comment\" */ { URL = \"https://example.org/s t\"; }",
         "https://example.org/s%20t"},
        {"old-style text webloc, bare value", "t.webloc", "{URL=https://example.org/t;}",
         "https://example.org/t"},
        {"old-style entries without braces", "u.webloc",
         "// saved by hand\nTitle = 'A \\'page\\'';\nURL = \"https://example.org/u v\";\n",
         "https://example.org/u%20v"},
        {"old-style URL entry is final too", "v.webloc",
         "{ URL = \"none\"; Other = \"https://example.org/v\"; }", std::nullopt},
        {"old-style list missing a semicolon: the text is searched", "w.webloc",
         "{ URL = \"https://example.org/w x\" }", "https://example.org/w"},
        {"not UTF-8", "k.webloc", "\xff\xfe https://example.org/k", std::nullopt},
        {"empty webloc", "l.webloc", "", std::nullopt},
        {".url with CRLF", "m.url", "[InternetShortcut]\r\nURL=https://example.org/m\r\n",
         "https://example.org/m"},
        {".url key in any case, indented", "n.url",
         "[InternetShortcut]\n \t uRl=https://example.org/n\n", "https://example.org/n"},
        {".url blank value: a later key is used", "o.url",
         "[DEFAULT]\nURL=   \n[InternetShortcut]\nURL=https://example.org/o\n",
         "https://example.org/o"},
        {".url with a byte-order mark and old Mac line ends", "p.url",
         "\xef\xbb\xbfURL=https://example.org/p\rIconIndex=0\r", "https://example.org/p"},
        {".url without a key", "q.url", "[InternetShortcut]\nIconFile=x\n", std::nullopt},
        {"another extension is not read", "r.html", "URL=https://example.org/r", std::nullopt},
    };
    for (const FileCase &c : cases) {
        const std::optional<QString> expected =
            c.link ? std::optional<QString>(QString::fromUtf8(*c.link)) : std::nullopt;
        EXPECT_EQ(resolved(QString::fromUtf8(c.name), c.bytes), expected) << c.what;
    }
}

TEST_F(LinkFileTest, LeavesOtherLinksAndUnreadableFilesAlone) {
    const Link web = *Link::parse(QStringLiteral("https://example.org/x.webloc"));
    EXPECT_EQ(LinkParsing::resolvingShortcutFile(web), web);
    const Link missing = Link::fromLocalFile(dir_.filePath(QStringLiteral("missing.webloc")));
    EXPECT_EQ(LinkParsing::resolvingShortcutFile(missing), missing);
    const Link folder = Link::fromLocalFile(dir_.filePath(QStringLiteral("folder.url")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("folder.url")));
    EXPECT_EQ(LinkParsing::resolvingShortcutFile(folder), folder);
}

TEST_F(LinkFileTest, DoesNotReadAFiftyMegabyteFile) {
    for (const char *name : {"huge.webloc", "huge.url"}) {
        const QString path = write(QString::fromLatin1(name), "URL=https://example.org/huge\n");
        QFile file(path);
        ASSERT_TRUE(file.resize(50 * 1024 * 1024));
        const Link fileLink = Link::fromLocalFile(path);
        EXPECT_EQ(LinkParsing::resolvingShortcutFile(fileLink), fileLink) << name;
    }
}

TEST(BinaryPropertyList, ReadsNestedContainersAndSharedObjects) {
    BinaryPlistWriter plist;
    const int key = plist.string(QStringLiteral("URL"));
    const int shared = plist.integer(7);
    const int list = plist.array({shared, shared, key});
    const int top = plist.dictionary({{key, list}});
    const std::optional<QVariant> value = PropertyList::parseBinary(plist.bytes(top));
    ASSERT_TRUE(value);
    const QVariantList expected{7u, 7u, QStringLiteral("URL")};
    EXPECT_EQ(value->toMap().value(QStringLiteral("URL")).toList(), expected);
}

TEST(BinaryPropertyList, RefusesMalformedData) {
    const QByteArray valid = binaryWebloc(QStringLiteral("https://example.org/"));
    ASSERT_TRUE(PropertyList::parseBinary(valid));
    // "URL" at 8, the value at 12 (0x5F, 0x10, its length, its text), the dictionary at 35 (0xD1,
    // key reference, value reference), then the offset table and the trailer.
    const qsizetype trailer = valid.size() - 32;
    const qsizetype offsetTable = trailer - 3 * 2;

    auto changed = [&](qsizetype at, char byte) {
        QByteArray bytes = valid;
        bytes[at] = byte;
        return bytes;
    };
    BinaryPlistWriter cycle;
    const int self = cycle.reserve();
    cycle.replace(self, QByteArray(1, char(0xA1)) + char(self));
    BinaryPlistWriter deep;
    int inner = deep.string(QStringLiteral("x"));
    for (int i = 0; i <= PropertyList::maximumDepth; ++i)
        inner = deep.array({inner});
    // A chain read once at a shallow depth, then reached again from deeper down.
    BinaryPlistWriter deepThroughShared;
    int link = deepThroughShared.string(QStringLiteral("x"));
    int halfway = link;
    for (int i = 1; i <= PropertyList::maximumDepth + 40; ++i) {
        link = deepThroughShared.array({link});
        if (i == PropertyList::maximumDepth - 20)
            halfway = link;
    }
    const int bothEnds = deepThroughShared.array({halfway, link});
    BinaryPlistWriter numberKey;
    const int number = numberKey.integer(1);

    const std::pair<const char *, QByteArray> cases[] = {
        {"truncated", valid.left(valid.size() - 1)},
        {"header only", QByteArray("bplist00")},
        {"offset size zero", changed(trailer + 6, 0)},
        {"top object beyond the count", changed(trailer + 23, 9)},
        {"offset table beyond the data", changed(trailer + 31, char(0xF0))},
        {"object offset into the offset table", changed(offsetTable + 1, char(offsetTable + 2))},
        {"string longer than the data", changed(14, char(0xFF))},
        {"reference beyond the objects", changed(36, 9)},
        {"unknown marker", changed(8, char(0x70))},
        {"array that holds itself", cycle.bytes(self)},
        {"nesting too deep", deep.bytes(inner)},
        {"nesting too deep through an object read before", deepThroughShared.bytes(bothEnds)},
        {"dictionary key that is no string",
         numberKey.bytes(numberKey.dictionary({{number, number}}))},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_FALSE(PropertyList::parseBinary(bytes)) << what;
}

TEST(OpenStepPropertyList, ReadsEveryKindOfValue) {
    const std::optional<QVariant> value =
        PropertyList::parseOpenStep("{\n"
                                    "  list = (one, \"two words\", (), {}, );\n"
                                    "  data = <0fA1 b2>;\n"
                                    "  escapes = \"tab\\tquote\\\"octal\\101unicode\\U00e9\";\n"
                                    "  /* a comment */ bare = a_$/:.-9; // and another\n"
                                    "}\n");
    ASSERT_TRUE(value);
    const QVariantMap map = value->toMap();
    EXPECT_EQ(map.value(QStringLiteral("list")).toList(),
              QVariantList({QStringLiteral("one"), QStringLiteral("two words"), QVariantList(),
                            QVariantMap()}));
    EXPECT_EQ(map.value(QStringLiteral("data")).toByteArray(), QByteArray("\x0f\xa1\xb2"));
    EXPECT_EQ(map.value(QStringLiteral("escapes")).toString(),
              QStringLiteral("tab\tquote\"octalAunicode\u00e9"));
    EXPECT_EQ(map.value(QStringLiteral("bare")).toString(), QStringLiteral("a_$/:.-9"));
}

TEST(OpenStepPropertyList, RefusesMalformedText) {
    const std::pair<const char *, QByteArray> cases[] = {
        {"unclosed dictionary", "{ URL = x;"},
        {"unclosed string", "{ URL = \"x; }"},
        {"entry without value", "{ URL = ; }"},
        {"list without comma", "( a b )"},
        {"odd number of hex digits", "<abc>"},
        {"stray text after the value", "{ URL = x; } more"},
        {"plain prose", "Read https://example.org/ later"},
        {"nesting too deep", QByteArray(PropertyList::maximumDepth + 2, '(') +
                                 QByteArray(PropertyList::maximumDepth + 2, ')')},
        {"not UTF-8", "{ URL = \"\xff\"; }"},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_FALSE(PropertyList::parseOpenStep(bytes)) << what;
}

TEST(XmlPropertyList, RefusesMalformedXml) {
    const std::pair<const char *, QByteArray> cases[] = {
        {"unclosed", xmlPlist("<dict><key>URL</key><string>https://example.org/</string>")},
        {"key without value", xmlPlist("<dict><key>URL</key></dict>")},
        {"value without key", xmlPlist("<dict><string>x</string></dict>")},
        {"unknown element", xmlPlist("<dict><key>URL</key><link>x</link></dict>")},
        {"not a plist", "<html><body>https://example.org/</body></html>"},
        {"bad integer", xmlPlist("<integer>twelve</integer>")},
    };
    for (const auto &[what, bytes] : cases)
        EXPECT_FALSE(PropertyList::parseXml(bytes)) << what;
}
