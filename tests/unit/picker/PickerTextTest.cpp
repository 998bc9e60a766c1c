#include "picker/PickerText.h"
#include "theme/CorvelFonts.h"

#include <gtest/gtest.h>

namespace {

const QFont labelFont = corvelFont(10.5, QFont::DemiBold);
const QFont hostFont = corvelFont(8, QFont::Medium, CorvelFontDesign::monospaced);

TEST(PickerTextTest, AShortTextKeepsItsSizeAndLine) {
    const FittedText fitted = fitText("Firefox", labelFont, 82, 1, 0.85, Qt::ElideRight);
    EXPECT_EQ(fitted.lines, QStringList{"Firefox"});
    EXPECT_DOUBLE_EQ(fitted.font.pointSizeF(), labelFont.pointSizeF());
    EXPECT_LE(fitted.width, 82);
}

TEST(PickerTextTest, ALongLabelShrinksFirstThenLosesItsTail) {
    // Slightly too wide: shrinking is enough.
    const QString name = "Chromium Browser";
    const double natural = fitText(name, labelFont, 1000, 1, 1, Qt::ElideRight).width;
    const FittedText shrunk = fitText(name, labelFont, natural * 0.92, 1, 0.85, Qt::ElideRight);
    EXPECT_EQ(shrunk.lines, QStringList{name});
    EXPECT_LT(shrunk.font.pointSizeF(), labelFont.pointSizeF());
    EXPECT_GE(shrunk.font.pointSizeF(), labelFont.pointSizeF() * 0.85 - 1e-9);

    // Far too wide: at the smallest size, cut at the end.
    const FittedText cut =
        fitText("Chromium Personal Profile", labelFont, 82, 1, 0.85, Qt::ElideRight);
    ASSERT_EQ(cut.lines.size(), 1);
    EXPECT_TRUE(cut.lines[0].startsWith("Chromium"));
    EXPECT_TRUE(cut.lines[0].endsWith(QChar(0x2026)));
    EXPECT_NEAR(cut.font.pointSizeF(), labelFont.pointSizeF() * 0.85, 1e-9);
    EXPECT_LE(cut.width, 82);
}

TEST(PickerTextTest, ALongHostWrapsOntoTwoLinesAndIsShortenedInTheMiddle) {
    const QString host = "a.very.deep.subdomain.chain.of.some.service.example.org";
    const FittedText fitted = fitText(host, hostFont, 64, 2, 0.75, Qt::ElideMiddle);
    ASSERT_EQ(fitted.lines.size(), 2);
    const QString shown = fitted.lines.join(QString());
    EXPECT_TRUE(shown.startsWith("a.very"));
    EXPECT_TRUE(shown.endsWith("example.org"));
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(fitted.width, 64);
}

TEST(PickerTextTest, AHostShrinksOntoOneLineBeforeAWordIsSplit) {
    const QString host = "copied.example";
    const double natural = fitText(host, hostFont, 1000, 2, 1, Qt::ElideMiddle).width;
    const FittedText fitted = fitText(host, hostFont, natural * 0.85, 2, 0.75, Qt::ElideMiddle);
    EXPECT_EQ(fitted.lines, QStringList{host});
    EXPECT_LT(fitted.font.pointSizeF(), hostFont.pointSizeF());
    EXPECT_LE(fitted.width, natural * 0.85);
}

TEST(PickerTextTest, ANameUsesUpToThreeLinesBeforeShortening) {
    const FittedText fitted = fitText("Google Chrome Work Profile", corvelFont(10, QFont::Bold), 64,
                                      3, 0.8, Qt::ElideRight);
    EXPECT_GT(fitted.lines.size(), 1);
    EXPECT_LE(fitted.lines.size(), 3);
    EXPECT_EQ(fitted.lines.join(' '), "Google Chrome Work Profile");
    EXPECT_DOUBLE_EQ(fitted.size().height(), fitted.lineHeight * fitted.lines.size());
}

TEST(PickerTextTest, ATextLongerThanThePickerCanShowIsCutAtItsEndOrMiddle) {
    const QString emoji = QStringLiteral("\U0001F600"); // two UTF-16 units
    const QString ellipsis = QStringLiteral("…");
    const struct {
        const char *name;
        QString text;
        Qt::TextElideMode mode;
        QString head;
        QString tail;
        bool cut;
    } cases[] = {
        {"short", "example.org", Qt::ElideMiddle, "example.org", "example.org", false},
        {"exactly the longest", QString(longestShownText, 'x'), Qt::ElideRight,
         QString(longestShownText, 'x'), "x", false},
        {"cut at the end", QString(1000, 'a') + "z", Qt::ElideRight, "aaa", "a" + ellipsis, true},
        {"cut in the middle", "head" + QString(1000, 'm') + "tail", Qt::ElideMiddle, "headm",
         "mtail", true},
        {"a pair of surrogates stays whole", emoji.repeated(500), Qt::ElideRight, emoji,
         emoji + ellipsis, true},
        {"a pair of surrogates stays whole in the middle", emoji.repeated(500), Qt::ElideMiddle,
         emoji, emoji, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString cut = elidedToShownLength(c.text, c.mode);
        EXPECT_LE(cut.size(), longestShownText);
        EXPECT_TRUE(cut.startsWith(c.head)) << cut.left(20).toStdString();
        EXPECT_TRUE(cut.endsWith(c.tail)) << cut.right(20).toStdString();
        EXPECT_EQ(cut.contains(ellipsis), c.cut);
        EXPECT_EQ(cut == c.text, !c.cut);
        EXPECT_TRUE(cut.isValidUtf16());
    }
}

} // namespace
