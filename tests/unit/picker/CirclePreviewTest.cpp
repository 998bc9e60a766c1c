#include "picker/CirclePreviewView.h"
#include "picker/PickerScene.h"

#include <gtest/gtest.h>

namespace {

QList<BrowserTarget> targets(std::initializer_list<const char *> ids) {
    QList<BrowserTarget> result;
    for (const char *id : ids) {
        BrowserTarget target;
        target.id = QString::fromLatin1(id);
        target.name = QStringLiteral("Browser ") + target.id;
        result.append(target);
    }
    return result;
}

TEST(CirclePreviewTest, ScalesSoThatTheLargestPickerFillsTheSquare) {
    struct Row {
        int targets;
        CopyLinkControl control;
        int referenceCount;
        double panelSide; // of the reference layout at scale 1.6
    };
    const Row rows[] = {
        {5, CopyLinkControl::none, 5, 643.2},
        {6, CopyLinkControl::wheelSlice, 7, 633.6}, // the copy slice counts
        {6, CopyLinkControl::centerButton, 6, 643.2},
        {0, CopyLinkControl::none, 1, 643.2}, // at least one slice
        {12, CopyLinkControl::none, 12, 2 * 308.8 + 96},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.targets);
        CirclePreview preview;
        for (int i = 0; i < row.targets; ++i)
            preview.targets += targets({"x"});
        preview.copyLinkControl = row.control;
        preview.side = 300;
        EXPECT_EQ(preview.referenceLayout(), PickerLayout(row.referenceCount, 1.6));
        EXPECT_NEAR(preview.factor(), 300 / row.panelSide, 1e-12);
    }
}

// The drawing is made at its own size and reduced onto the preview; a picker of very many slices
// is made smaller first, so its images never grow far beyond the preview. On screen it is the
// same size either way.
TEST(CirclePreviewTest, AHugePickerIsMadeNoLargerThanFourTimesThePreview) {
    const struct {
        int targets;
        double scale;
        double fit;
    } rows[] = {
        {12, 1.6, 1},
        {20, 1.6, 1},
        {1000, 1.0, 1200.0 / 24344},
        {1000, 1.6, 1200.0 / (24344 * 1.6)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.targets);
        CirclePreview preview;
        for (int i = 0; i < row.targets; ++i)
            preview.targets += targets({"x"});
        preview.pickerScale = row.scale;
        preview.side = 300;
        const RadialPickerView view = preview.pickerView();
        EXPECT_NEAR(view.fitFactor, row.fit, 1e-12);
        EXPECT_LE(view.layout().panelSide(), 1200 + 1e-9);
        EXPECT_NEAR(view.layout().panelSide() * preview.drawingZoom(),
                    PickerLayout(row.targets, row.scale).panelSide() * preview.factor(), 1e-9);
    }
}

TEST(CirclePreviewTest, HighlightsTheFirstTargetWithTheSelectedIdentifier) {
    CirclePreview preview;
    preview.targets = targets({"A", "B", "C", "B"});
    const std::pair<std::optional<QString>, std::optional<int>> rows[] = {
        {QStringLiteral("B"), 1},
        {QStringLiteral("C"), 2},
        {QStringLiteral("hidden"), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto &[id, index] : rows) {
        preview.highlightedID = id;
        EXPECT_EQ(preview.highlightedIndex(), index);
        EXPECT_EQ(preview.pickerView().highlightedIndex, index);
    }
}

TEST(CirclePreviewTest, ShowsTheWholePickerAtRestWithAnExampleHost) {
    CirclePreview preview;
    preview.targets = targets({"A", "B"});
    preview.pickerScale = 0.8;
    preview.copyLinkControl = CopyLinkControl::wheelSlice;
    const RadialPickerView view = preview.pickerView();
    EXPECT_EQ(view.targets, preview.targets);
    EXPECT_TRUE(view.revealed);
    EXPECT_TRUE(view.showsNumbers);
    EXPECT_FALSE(view.centerHovered);
    EXPECT_EQ(view.chosenIndex, std::nullopt);
    EXPECT_EQ(view.pickerScale, 0.8);
    EXPECT_EQ(view.copyLinkControl, CopyLinkControl::wheelSlice);
    EXPECT_TRUE(view.host.endsWith(QStringLiteral("example.com")));
    EXPECT_EQ(PickerScene::of(view).bubbles.size(), 3);
}

TEST(CirclePreviewTest, AnEmptyListStillDrawsDiscRingAndCentre) {
    CirclePreview preview;
    for (CopyLinkControl control : {CopyLinkControl::none, CopyLinkControl::centerButton}) {
        preview.copyLinkControl = control;
        const PickerScene scene = PickerScene::of(preview.pickerView());
        EXPECT_TRUE(scene.bubbles.isEmpty());
        EXPECT_TRUE(scene.glows.isEmpty());
        EXPECT_TRUE(scene.separators.isEmpty());
        EXPECT_DOUBLE_EQ(scene.ring.radius, 116);
        EXPECT_EQ(scene.center.readout.mode, control == CopyLinkControl::centerButton
                                                 ? CenterActionMode::copy
                                                 : CenterActionMode::cancel);
    }
}

} // namespace
