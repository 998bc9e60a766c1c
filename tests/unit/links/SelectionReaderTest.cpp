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
