#include "picker/PickerScene.h"
#include "picker/PickerMotion.h"
#include "picker/PickerText.h"
#include "picker/RadialPickerView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

QList<BrowserTarget> targets(int count) {
    QList<BrowserTarget> result;
    for (int i = 0; i < count; ++i) {
        BrowserTarget target;
        target.id = QStringLiteral("id-%1").arg(i);
        target.name = QStringLiteral("Browser number %1").arg(i);
        target.shortLabel = QStringLiteral("B%1").arg(i);
        result.append(target);
    }
    return result;
}

RadialPickerView shownView(int targetCount, CopyLinkControl control = CopyLinkControl::none,
                           double scale = 1.0) {
    RadialPickerView view;
    view.targets = targets(targetCount);
    view.host = QStringLiteral("example.org");
    view.revealed = true;
    view.copyLinkControl = control;
    view.pickerScale = scale;
    return view;
}

void expectPoint(QPointF actual, QPointF expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

QList<std::optional<QString>> badges(const PickerScene &scene) {
    QList<std::optional<QString>> result;
    for (const auto &bubble : scene.bubbles)
        result.append(bubble.numberLabel);
    return result;
}

TEST(PickerSceneTest, OneSliceHasNoSeparatorsAndAFullRingGlow) {
    RadialPickerView view = shownView(1);
    view.highlightedIndex = 0;
    const PickerScene scene = PickerScene::of(view);

    EXPECT_TRUE(scene.separators.isEmpty());
    EXPECT_DOUBLE_EQ(scene.ring.radius, 116);
    ASSERT_EQ(scene.glows.size(), 1);
    EXPECT_DOUBLE_EQ(scene.glows[0].body.span, 2 * pi);
    EXPECT_DOUBLE_EQ(scene.glows[0].edge.span, 0.7 * 2 * pi);
    EXPECT_EQ(scene.glows[0].opacity, 1);
    ASSERT_EQ(scene.bubbles.size(), 1);
    expectPoint(scene.bubbles[0].offset, {0, -116});
}

TEST(PickerSceneTest, TwoSlicesSitAtTwelveAndSixWithBordersAtThreeAndNine) {
    const PickerScene scene = PickerScene::of(shownView(2));
    ASSERT_EQ(scene.separators.size(), 2);
    EXPECT_DOUBLE_EQ(scene.separators[0].angle, pi / 2);
    EXPECT_DOUBLE_EQ(scene.separators[1].angle, 3 * pi / 2);
    expectPoint(scene.bubbles[0].offset, {0, -116});
    expectPoint(scene.bubbles[1].offset, {0, 116});
}

TEST(PickerSceneTest, SeparatorsRunBetweenCentreAndRimAndThinLinesStayOnePoint) {
    struct Row {
        double scale;
        double from, to, width, ringWidth, dash, gap;
    };
    // 5 slices: centre radius 42 × s, disc radius 171 × s.
    const Row rows[] = {
        {1.0, 48, 163, 1, 1, 2, 5},
        {1.6, 67.2 + 9.6, 273.6 - 12.8, 1.6, 1.6, 3.2, 8},
        {0.6, 25.2 + 3.6, 102.6 - 4.8, 1, 1, 1.2, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scale);
        const PickerScene scene = PickerScene::of(shownView(5, CopyLinkControl::none, row.scale));
        ASSERT_EQ(scene.separators.size(), 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(scene.separators[i].angle, pi / 5 + i * 2 * pi / 5, 1e-12);
            EXPECT_NEAR(scene.separators[i].from, row.from, 1e-9);
            EXPECT_NEAR(scene.separators[i].to, row.to, 1e-9);
            EXPECT_DOUBLE_EQ(scene.separators[i].width, row.width);
        }
        EXPECT_DOUBLE_EQ(scene.ring.width, row.ringWidth);
        EXPECT_NEAR(scene.ring.dash, row.dash, 1e-9);
        EXPECT_NEAR(scene.ring.gap, row.gap, 1e-9);
        EXPECT_NEAR(scene.panelSide, 2 * 171 * row.scale + 60 * row.scale, 1e-9);
    }
}

TEST(PickerSceneTest, BubblesGoClockwiseFromTheTopOnTheRing) {
    const PickerScene scene = PickerScene::of(shownView(12, CopyLinkControl::none, 1.6));
    ASSERT_EQ(scene.bubbles.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * 2 * pi / 12;
        expectPoint(scene.bubbles[i].offset, QPointF(std::sin(angle), -std::cos(angle)) * 235.2);
        EXPECT_NEAR(scene.bubbles[i].size, 96, 1e-9);
        EXPECT_NEAR(scene.bubbles[i].labelMaxWidth, 96 + 16 * 1.6, 1e-9);
    }
    expectPoint(scene.bubbles[3].offset, {235.2, 0}); // 3 o'clock
}

TEST(PickerSceneTest, NumberBadgesNameOnlyTheFirstTenSlices) {
    using Badges = QList<std::optional<QString>>;
    EXPECT_EQ(
        badges(PickerScene::of(shownView(12))),
        (Badges{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", std::nullopt, std::nullopt}));

    RadialPickerView hidden = shownView(3);
    hidden.showsNumbers = false;
    EXPECT_EQ(badges(PickerScene::of(hidden)), (Badges{std::nullopt, std::nullopt, std::nullopt}));
}

TEST(PickerSceneTest, CopySliceComesLastAndCountsAsASlice) {
    struct Row {
        int targets;
        std::optional<QString> badge;
    };
    for (const Row &row : {Row{9, QStringLiteral("0")}, Row{10, std::nullopt}}) {
        SCOPED_TRACE(row.targets);
        const PickerScene scene =
            PickerScene::of(shownView(row.targets, CopyLinkControl::wheelSlice));
        EXPECT_EQ(scene.layout.count, row.targets + 1);
        ASSERT_EQ(scene.bubbles.size(), row.targets + 1);
        const auto &copy = scene.bubbles.last();
        EXPECT_TRUE(copy.isCopy);
        EXPECT_EQ(copy.index, row.targets);
        EXPECT_EQ(copy.label, "Copy Link");
        EXPECT_EQ(copy.accessibleName, "Copy Link");
        EXPECT_EQ(copy.labelMinimumScale, 0.75);
        EXPECT_EQ(copy.numberLabel, row.badge);
        EXPECT_FALSE(scene.bubbles.first().isCopy);
        EXPECT_EQ(scene.bubbles.first().labelMinimumScale, 0.85);
    }
    // The other two controls add no slice.
    EXPECT_EQ(PickerScene::of(shownView(3, CopyLinkControl::centerButton)).bubbles.size(), 3);
}

TEST(PickerSceneTest, BubblesShowShortLabelsAndTheirIcons) {
    RadialPickerView view = shownView(2);
    view.targets[1].shortLabel = QStringLiteral("   ");
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    view.icon = [red](const BrowserTarget &target) { return target.id == "id-0" ? red : QImage(); };
    const PickerScene scene = PickerScene::of(view);
    EXPECT_EQ(scene.bubbles[0].label, "B0");
    EXPECT_EQ(scene.bubbles[0].accessibleName, "Browser number 0");
    EXPECT_EQ(scene.bubbles[0].icon, red);
    EXPECT_EQ(scene.bubbles[1].label, "Browser number 1"); // a blank short label falls back
    EXPECT_TRUE(scene.bubbles[1].icon.isNull());
    EXPECT_EQ(scene.bubbles[1].targetID, "id-1");
}

TEST(PickerSceneTest, HighlightAndChoiceEnlargeTheirBubbleAndLightTheGlow) {
    RadialPickerView view = shownView(4);
    view.highlightedIndex = 1;
    view.chosenIndex = 2;
    const PickerScene scene = PickerScene::of(view);
    const double scales[] = {1, 1.1, 1.16, 1};
    const double activeness[] = {0, 1, 1, 0};
    const double glow[] = {0, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(scene.bubbles[i].scale, scales[i]);
        EXPECT_DOUBLE_EQ(scene.bubbles[i].activeness, activeness[i]);
        EXPECT_DOUBLE_EQ(scene.glows[i].opacity, glow[i]);
        EXPECT_EQ(scene.bubbles[i].isHighlighted, i == 1);
        EXPECT_EQ(scene.bubbles[i].isChosen, i == 2);
    }
    EXPECT_EQ(scene.center.readout.highlightedName, "Browser number 1");
}

TEST(PickerSceneTest, AHighlightThatNamesNoSliceShowsNothing) {
    for (int index : {-1, 3, 4, 99}) {
        SCOPED_TRACE(index);
        RadialPickerView view = shownView(3);
        view.highlightedIndex = index;
        const PickerScene scene = PickerScene::of(view);
        for (const auto &glow : scene.glows)
            EXPECT_EQ(glow.opacity, 0);
        for (const auto &bubble : scene.bubbles) {
            EXPECT_EQ(bubble.activeness, 0);
            EXPECT_EQ(bubble.scale, 1);
        }
        EXPECT_EQ(scene.center.readout.highlightedName, std::nullopt);
    }
}

TEST(PickerSceneTest, GlowWedgesCoverTheirSliceFromCentreToRim) {
    const PickerScene scene = PickerScene::of(shownView(8, CopyLinkControl::none, 1.6));
    const double s = 1.6;
    const double disc = 168 * s;
    const auto &glow = scene.glows[3];
    EXPECT_EQ(glow.body, (Wedge{3 * 2 * pi / 8, 2 * pi / 8, 42 * s, disc - s}));
    EXPECT_NEAR(glow.edge.span, 0.7 * 2 * pi / 8, 1e-12);
    EXPECT_NEAR(glow.edge.inner, disc - 4 * s, 1e-9);
    EXPECT_NEAR(glow.edge.outer, disc - s, 1e-9);
}

TEST(PickerSceneTest, HiddenPickerIsShrunkAndClearWithBubblesPulledIn) {
    RadialPickerView view = shownView(5);
    view.revealed = false;
    view.chosenIndex = 2;
    const PickerScene scene = PickerScene::of(view);
    EXPECT_DOUBLE_EQ(scene.stackScale, 0.9);
    EXPECT_DOUBLE_EQ(scene.stackOpacity, 0);
    for (const auto &bubble : scene.bubbles) {
        EXPECT_NEAR(PickerLayout::distance(bubble.offset), 116 * 0.55, 1e-9);
        EXPECT_EQ(bubble.opacity, 0);
    }
    // The chosen bubble stays enlarged while the picker hides.
    EXPECT_DOUBLE_EQ(scene.bubbles[2].scale, 1.16);
}

TEST(PickerSceneTest, CentreNamesTheHighlightAndActsByTheCopyControl) {
    struct Row {
        CopyLinkControl control;
        std::optional<int> highlighted;
        CenterActionMode mode;
        std::optional<QString> name;
    };
    const Row rows[] = {
        {CopyLinkControl::centerButton, std::nullopt, CenterActionMode::copy, std::nullopt},
        {CopyLinkControl::none, 0, CenterActionMode::cancel, QStringLiteral("Browser number 0")},
        {CopyLinkControl::wheelSlice, 2, CenterActionMode::cancel, QStringLiteral("Copy Link")},
        {CopyLinkControl::centerButton, 2, CenterActionMode::copy, std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(caseName(row.control).toStdString());
        RadialPickerView view = shownView(2, row.control, 1.6);
        view.highlightedIndex = row.highlighted;
        const CenterReadout readout = PickerScene::of(view).center.readout;
        EXPECT_EQ(readout.mode, row.mode);
        EXPECT_EQ(readout.highlightedName, row.name);
        EXPECT_NEAR(readout.size, 134.4, 1e-9);
        EXPECT_EQ(readout.scale, 1.6);
        EXPECT_EQ(readout.host, "example.org");
    }
}

TEST(PickerSceneTest, CentreShowsHoverBeforeNameBeforeHost) {
    struct Row {
        bool hovered;
        std::optional<QString> name;
        CenterReadout::State state;
        QString identity;
    };
    const Row rows[] = {
        {true, QStringLiteral("Firefox"), CenterReadout::State::hovered, "hover"},
        {false, QStringLiteral("Firefox"), CenterReadout::State::highlightedName, "name:Firefox"},
        {false, QStringLiteral("host"), CenterReadout::State::highlightedName, "name:host"},
        {false, std::nullopt, CenterReadout::State::host, "host"},
    };
    for (const Row &row : rows) {
        CenterReadout readout;
        readout.centerHovered = row.hovered;
        readout.highlightedName = row.name;
        EXPECT_EQ(readout.state(), row.state);
        EXPECT_EQ(readout.contentIdentity(), row.identity);
    }
    EXPECT_EQ(symbolName(CenterActionMode::copy), "doc.on.clipboard");
    EXPECT_EQ(actionWord(CenterActionMode::cancel), "CANCEL");
    EXPECT_EQ(helpText(CenterActionMode::copy), "Copy Link");
}

TEST(PickerSceneTest, WedgeOutlinesAnAnnularSectorAndAFullTurnIsARing) {
    const QPointF c(300, 300);
    const Wedge quarter{0, pi / 2, 42, 171};
    const Wedge fullTurn{0, 2 * pi, 42, 171};
    auto at = [c](double angle, double radius) {
        return c + QPointF(std::sin(angle), -std::cos(angle)) * radius;
    };
    struct Row {
        const Wedge &wedge;
        QPointF point;
        bool inside;
    };
    const Row rows[] = {
        {quarter, at(0, 100), true},
        {quarter, at(pi / 4 - 0.05, 100), true},
        {quarter, at(-pi / 4 + 0.05, 160), true},
        {quarter, at(pi / 4 + 0.05, 100), false},
        {quarter, at(pi, 100), false},
        {quarter, at(0, 30), false},
        {quarter, at(0, 175), false},
        {fullTurn, at(2, 100), true},
        {fullTurn, at(4, 100), true},
        {fullTurn, c, false},
        {fullTurn, at(1, 30), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.point.x() << "," << row.point.y());
        EXPECT_EQ(row.wedge.path(c).contains(row.point), row.inside);
    }
}

// A clock the test moves by hand.
struct ManualClock {
    std::shared_ptr<double> seconds = std::make_shared<double>(0);
    PickerMotion::Clock function() const {
        return [seconds = seconds] { return *seconds; };
    }
    void advance(double by) const { *seconds += by; }
};

TEST(PickerSceneTest, ShowingGrowsTheDiscAndSendsTheBubblesOutOneAfterAnother) {
    RadialPickerView hidden = shownView(12);
    hidden.revealed = false;
    RadialPickerView shown = hidden;
    shown.revealed = true;
    const ManualClock clock;
    PickerMotion motion(clock.function());
    motion.retarget(hidden, hidden, true);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(motion.state(), PickerMotionState::settled(hidden));

    motion.retarget(hidden, shown, false);
    EXPECT_TRUE(motion.isRunning());
    EXPECT_EQ(motion.state().reveal, 0);

    clock.advance(0.05);
    const PickerScene early = PickerScene::of(shown, motion.state());
    EXPECT_GT(early.stackScale, 0.9);
    EXPECT_LT(early.stackScale, 1.0);
    // Each bubble starts 12 ms after the one before it, clockwise from the top: at 50 ms the
    // first five are on their way and the sixth (due at 60 ms) has not moved yet.
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(early.bubbles[i].opacity, early.bubbles[i - 1].opacity) << i;
    EXPECT_GT(early.bubbles[4].opacity, 0);
    EXPECT_LT(PickerLayout::distance(early.bubbles[4].offset),
              PickerLayout::distance(early.bubbles[0].offset));
    for (int i = 5; i < 12; ++i)
        EXPECT_EQ(early.bubbles[i].opacity, 0) << i;

    clock.advance(1.0);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(PickerScene::of(shown, motion.state()), PickerScene::of(shown));
}

// With very many slices the bubbles still come out one after another, but in quicker steps: the
// showing is over as soon as that of a dozen slices.
TEST(PickerSceneTest, ManySlicesShowWithinTheTimeOfAFew) {
    for (const int count : {30, 1000}) {
        SCOPED_TRACE(count);
        RadialPickerView hidden = shownView(count);
        hidden.revealed = false;
        RadialPickerView shown = hidden;
        shown.revealed = true;
        const ManualClock clock;
        PickerMotion motion(clock.function());
        motion.retarget(hidden, hidden, true);
        motion.retarget(hidden, shown, false);

        clock.advance(0.15);
        const PickerMotionState early = motion.state();
        EXPECT_GT(early.bubbleReveal[count / 4], 0);
        EXPECT_EQ(early.bubbleReveal[count - 1], 0);
        clock.advance(1.0);
        EXPECT_FALSE(motion.isRunning());
    }
}

TEST(PickerSceneTest, AReducedPickerIsDrawnSmallerAsAWhole) {
    RadialPickerView view = shownView(12);
    view.highlightedIndex = 3;
    const PickerScene natural = PickerScene::of(view);
    view.fitFactor = 0.25;
    const PickerScene reduced = PickerScene::of(view);

    EXPECT_EQ(reduced.layout, natural.layout.reduced(0.25));
    EXPECT_NEAR(reduced.panelSide, natural.panelSide / 4, 1e-9);
    EXPECT_NEAR(reduced.disc.radius, natural.disc.radius / 4, 1e-9);
    EXPECT_NEAR(reduced.center.readout.size, natural.center.readout.size / 4, 1e-9);
    EXPECT_NEAR(reduced.glows[3].edge.outer, natural.glows[3].edge.outer / 4, 1e-9);
    // Thin lines too: the one-point minimum holds at the picker's own size.
    EXPECT_NEAR(reduced.separators[0].width, natural.separators[0].width / 4, 1e-9);
    EXPECT_NEAR(reduced.ring.width, natural.ring.width / 4, 1e-9);
    for (int i = 0; i < 12; ++i) {
        expectPoint(reduced.bubbles[i].offset, natural.bubbles[i].offset / 4);
        EXPECT_NEAR(reduced.bubbles[i].size, natural.bubbles[i].size / 4, 1e-9);
    }
}

// A name, label or host of any length is cut to what the picker can show before anything lays
// it out, compares it or keys a cached image by it.
TEST(PickerSceneTest, HugeTextsAreCutBeforeTheyAreLaidOut) {
    const QString huge = QStringLiteral("verylongname").repeated(200000);
    RadialPickerView view = shownView(3);
    view.targets[0].name = huge;
    view.targets[0].shortLabel.reset();
    view.targets[1].shortLabel = huge;
    view.host = QStringLiteral("a.") + huge + QStringLiteral(".example.org");
    view.highlightedIndex = 0;
    const PickerScene scene = PickerScene::of(view);

    for (const QString &label : {scene.bubbles[0].label, scene.bubbles[1].label}) {
        EXPECT_LE(label.size(), longestShownText);
        EXPECT_TRUE(label.startsWith(QStringLiteral("verylongname")));
        EXPECT_TRUE(label.endsWith(QChar(0x2026)));
    }
    const CenterReadout &readout = scene.center.readout;
    ASSERT_TRUE(readout.highlightedName);
    EXPECT_LE(readout.highlightedName->size(), longestShownText);
    EXPECT_LE(readout.host.size(), longestShownText);
    EXPECT_TRUE(readout.host.startsWith(QStringLiteral("a.very")));
    EXPECT_TRUE(readout.host.endsWith(QStringLiteral(".example.org")));
    EXPECT_EQ(scene.bubbles[0].accessibleName, huge);
    EXPECT_EQ(view.highlightedName(), huge);
}

TEST(PickerSceneTest, HidingFadesEverythingTogetherWithoutStagger) {
    RadialPickerView shown = shownView(6);
    shown.revealed = true;
    RadialPickerView hiding = shown;
    hiding.revealed = false;
    hiding.chosenIndex = 4;
    const ManualClock clock;
    PickerMotion motion(clock.function());
    motion.retarget(shown, shown, true);
    motion.retarget(shown, hiding, false);
    clock.advance(0.05);
    const PickerScene scene = PickerScene::of(hiding, motion.state());
    for (const auto &bubble : scene.bubbles)
        EXPECT_DOUBLE_EQ(bubble.opacity, scene.bubbles[0].opacity);
    EXPECT_GT(scene.stackOpacity, 0);
    EXPECT_LT(scene.stackOpacity, 1);
    clock.advance(0.06); // the ease-in takes 0.1 s
    EXPECT_EQ(motion.state().reveal, 0);
    EXPECT_EQ(PickerScene::of(hiding, motion.state()).stackOpacity, 0);
}

TEST(PickerSceneTest, ChangingTheCentreTextCrossFadesFromTheOldOne) {
    RadialPickerView before = shownView(3);
    RadialPickerView after = before;
    after.highlightedIndex = 0;
    const ManualClock clock;
    PickerMotion motion(clock.function());
    motion.retarget(before, before, true);
    motion.retarget(before, after, false);
    clock.advance(0.06);

    const PickerScene scene = PickerScene::of(after, motion.state());
    EXPECT_EQ(scene.center.previous, before.centerReadout());
    EXPECT_EQ(scene.center.readout.highlightedName, "Browser number 0");
    EXPECT_GT(scene.center.contentOpacity, 0);
    EXPECT_LT(scene.center.contentOpacity, 1);

    clock.advance(0.07); // the cross-fade takes 0.12 s
    EXPECT_FALSE(PickerScene::of(after, motion.state()).center.previous.has_value());
    clock.advance(1.0);
    EXPECT_EQ(PickerScene::of(after, motion.state()), PickerScene::of(after));
}

TEST(PickerSceneTest, SettleJumpsToTheEnd) {
    RadialPickerView before = shownView(3);
    RadialPickerView after = before;
    after.highlightedIndex = 2;
    after.centerHovered = true;
    const ManualClock clock;
    PickerMotion motion(clock.function());
    motion.retarget(before, before, true);
    motion.retarget(before, after, false);
    EXPECT_TRUE(motion.isRunning());
    motion.settle();
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(motion.state(), PickerMotionState::settled(after));
}

TEST(PickerSceneTest, WhileHiddenChangesJumpWithoutAnimating) {
    RadialPickerView first = shownView(3);
    first.revealed = false;
    RadialPickerView next = shownView(7, CopyLinkControl::wheelSlice);
    next.revealed = false;
    next.highlightedIndex = 1;

    PickerMotion motion([] { return 0.0; });
    motion.retarget(first, first, true);
    motion.retarget(first, next, false);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(motion.state(), PickerMotionState::settled(next));
}

} // namespace
