#include "links/SelectionReader.h"
#include "QtPrinters.h"
#include "platform/testing/FakeAccessibilityAccess.h"
#include "platform/testing/FakeCopyKeystroke.h"
#include "platform/testing/FakePasteboard.h"
#include "platform/testing/FakeSelectionSource.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

namespace {

class SelectionReaderTest : public ::testing::Test {
protected:
    std::optional<QString> read() {
        std::optional<QString> result;
        reader.readSelectionOrClipboard([&](const QString &text) { result = text; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result;
    }

    FakeAccessibilityAccess access;
    FakeSelectionSource selection;
    FakePasteboard pasteboard;
    FakeCopyKeystroke copyKeystroke;
    SelectionReader reader{access, selection, pasteboard, copyKeystroke};
};

} // namespace

TEST_F(SelectionReaderTest, TakesTheSelectionTrimmedWithoutCopying) {
    selection.selection = QStringLiteral(" \n https://example.org/a \n");
    EXPECT_EQ(read(), QStringLiteral("https://example.org/a"));
    EXPECT_EQ(copyKeystroke.posted, 0);
}

TEST_F(SelectionReaderTest, CopiesWhenThereIsNoSelectionAndPutsTheClipboardBack) {
    const QList<Pasteboard::Item> before = {
        {{QStringLiteral("text/plain"), "earlier"},
         {QStringLiteral("text/html"), "<b>earlier</b>"}},
        {{QStringLiteral("image/png"), QByteArray("\x89PNG", 4)}}};
    for (const std::optional<QString> &selected :
         {std::optional<QString>(), std::optional(QStringLiteral("  \n"))}) {
        pasteboard.contents = before;
        selection.selection = selected;
        copyKeystroke.frontmostApplicationCopies = [this] {
            pasteboard.copyText(QStringLiteral("\tcopied www.example.org\n"));
        };
        EXPECT_EQ(read(), QStringLiteral("copied www.example.org"));
        EXPECT_EQ(pasteboard.contents, before);
    }
    EXPECT_EQ(copyKeystroke.posted, 2);
}

TEST_F(SelectionReaderTest, AnEmptyClipboardIsEmptyAgainAfterTheCopy) {
    copyKeystroke.frontmostApplicationCopies = [this] { pasteboard.copyText(QStringLiteral("x")); };
    EXPECT_EQ(read(), QStringLiteral("x"));
    EXPECT_TRUE(pasteboard.contents.isEmpty());
}

TEST_F(SelectionReaderTest, FallsBackToTheClipboardUntouchedWhenNothingIsCopied) {
    pasteboard.copyText(QStringLiteral("  clipboard text \n"));
    const int changes = pasteboard.changes;
    EXPECT_EQ(read(), QStringLiteral("  clipboard text \n"));
    EXPECT_EQ(pasteboard.changes, changes); // nothing was restored over it

    pasteboard.contents.clear();
    EXPECT_EQ(read(), QString());
}

TEST_F(SelectionReaderTest, WithoutTrustOrKeyEventsItStillEndsAtTheClipboard) {
    access.trusted = false;
    selection.selection = QStringLiteral("https://selected.example/");
    copyKeystroke.canMakeEvents = false;
    pasteboard.copyText(QStringLiteral("https://clipboard.example/"));
    LogCapture log;
    EXPECT_EQ(read(), QStringLiteral("https://clipboard.example/"));
    EXPECT_EQ(selection.reads, 0);
    EXPECT_EQ(access.prompts, 0);
    EXPECT_TRUE(
        log.contains(QStringLiteral("selection"), QStringLiteral("Couldn't create ⌘C events")));
}

// Of the selection and the clipboard, the text the user means is the one set last, as when a
// browser's "Copy Link" follows an older selection; when it holds no link, the other is tried.
TEST_F(SelectionReaderTest, TakesWhicheverOfSelectionAndClipboardWasSetLastAndHasALink) {
    using Latest = SelectionSource::Latest;
    const struct {
        const char *name;
        QString selected;
        QString copied;
        Latest latest;
        QString expected;
    } cases[] = {
        {"copied after selecting", "https://old-selection.example/", "https://copied.example/",
         Latest::clipboard, "https://copied.example/"},
        {"selected after copying", " https://selected.example/ ", "https://copied.example/",
         Latest::selection, "https://selected.example/"},
        {"no change seen since start: the selection", "https://selected.example/",
         "https://copied.example/", Latest::unknown, "https://selected.example/"},
        {"the selection set last has no link", "just some words", "https://copied.example/",
         Latest::selection, "https://copied.example/"},
        {"the clipboard set last has no link", "https://selected.example/", "a copied sentence",
         Latest::clipboard, "https://selected.example/"},
        {"neither has a link: the one set last", "just some words", "a copied sentence",
         Latest::clipboard, "a copied sentence"},
        {"the clipboard set last is empty", "https://selected.example/", "", Latest::clipboard,
         "https://selected.example/"},
    };
    for (const auto &c : cases) {
        selection.selection = c.selected;
        selection.latestSet = c.latest;
        pasteboard.contents.clear();
        if (!c.copied.isEmpty())
            pasteboard.copyText(c.copied);
        EXPECT_EQ(read(), c.expected) << c.name;
        EXPECT_EQ(copyKeystroke.posted, 0) << c.name;
    }
}

TEST_F(SelectionReaderTest, ACopiedTextWithoutALinkGivesWayToTheClipboardsLink) {
    pasteboard.copyText(QStringLiteral("https://copied.example/"));
    copyKeystroke.frontmostApplicationCopies = [this] {
        pasteboard.copyText(QStringLiteral("words without a link"));
    };
    EXPECT_EQ(read(), QStringLiteral("https://copied.example/"));
    EXPECT_EQ(copyKeystroke.posted, 1);
}

// Programs answer a read when they get to it: the selection, the copied text and the clipboard
// all arrive on later turns of the event loop, and the reader comes to the same answers.
TEST_F(SelectionReaderTest, ComesToTheSameTextWhenEveryReadIsAnsweredLater) {
    selection.answersLater = true;
    pasteboard.answersLater = true;

    selection.selection = QStringLiteral("just some words");
    selection.latestSet = SelectionSource::Latest::selection;
    pasteboard.copyText(QStringLiteral("https://copied.example/"));
    EXPECT_EQ(read(), QStringLiteral("https://copied.example/"));

    const QList<Pasteboard::Item> before = {{{QStringLiteral("text/html"), "<i>earlier</i>"}}};
    pasteboard.contents = before;
    selection.selection.reset();
    copyKeystroke.frontmostApplicationCopies = [this] {
        pasteboard.copyText(QStringLiteral("copied www.example.org"));
    };
    EXPECT_EQ(read(), QStringLiteral("copied www.example.org"));
    EXPECT_EQ(pasteboard.contents, before);
}
