#include "theme/CorvelHud.h"
#include "theme/CorvelHudPanel.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Holds the HUD's pending hides so the test decides when time passes.
struct PendingHides {
    std::vector<std::pair<int, std::function<void()>>> calls;

    CorvelHud::Scheduler scheduler() {
        return [this](int milliseconds, std::function<void()> callback) {
            calls.emplace_back(milliseconds, std::move(callback));
        };
    }
    void fire(size_t index) { calls.at(index).second(); }
};

class CorvelHudTest : public testing::Test {
protected:
    PendingHides pending;
    CorvelHud hud{nullptr, pending.scheduler()};
};

TEST_F(CorvelHudTest, ShowsOnePanelNearThePointWithoutTakingFocus) {
    EXPECT_EQ(hud.panel(), nullptr); // made on the first message only
    hud.showHUD("Link copied", "doc.on.clipboard", QPoint(200, 150));
    QWidget *panel = hud.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(168, 44));
    EXPECT_EQ(panel->pos(), QPoint(218, 168));
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(panel->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
    ASSERT_EQ(pending.calls.size(), 1u);
    EXPECT_EQ(pending.calls[0].first, 1250);

    hud.showHUD("No link found", "exclamationmark.circle", QPoint(10, 10));
    EXPECT_EQ(hud.panel(), panel);
    auto *drawn = static_cast<CorvelHudPanel *>(panel);
    EXPECT_EQ(drawn->title(), "No link found");
    EXPECT_EQ(drawn->symbol(), "exclamationmark.circle");
}

TEST_F(CorvelHudTest, ANewerMessageKeepsThePanelUpAndDropsTheOlderCompletion) {
    int firstDone = 0;
    int secondDone = 0;
    hud.showHUD("Link copied", "doc.on.clipboard", QPoint(100, 100), [&] { ++firstDone; });
    hud.showHUD("Link copied", "doc.on.clipboard", QPoint(120, 100), [&] { ++secondDone; });
    EXPECT_EQ(hud.generation(), 2u);

    pending.fire(0); // the first message's time is up: a newer one is on screen
    EXPECT_TRUE(hud.panel()->isVisible());
    EXPECT_EQ(firstDone + secondDone, 0);

    pending.fire(1);
    EXPECT_FALSE(hud.panel()->isVisible());
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);

    pending.fire(1); // a completion runs once
    EXPECT_EQ(secondDone, 1);
}

TEST_F(CorvelHudTest, AMessageWithoutCompletionReplacesAPendingOne) {
    int done = 0;
    hud.showHUD("Link copied", "doc.on.clipboard", QPoint(100, 100), [&] { ++done; });
    hud.showHUD("No link found", "exclamationmark.circle", QPoint(100, 100));
    pending.fire(0);
    pending.fire(1);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(hud.panel()->isVisible());
}

TEST_F(CorvelHudTest, WithoutACompositorThePanelTakesTheCapsulesShape) {
    hud.setCompositorProbe([] { return false; });
    hud.showHUD("Link copied", "doc.on.clipboard", QPoint(100, 100));
    auto *panel = static_cast<CorvelHudPanel *>(hud.panel());
    const QRectF capsule = panel->capsule();
    EXPECT_GT(capsule.width(), capsule.height());
    EXPECT_LE(capsule.width(), 168);
    EXPECT_TRUE(panel->mask().contains(capsule.center().toPoint()));
    EXPECT_FALSE(panel->mask().contains(QPoint(1, 1)));

    hud.setCompositorProbe([] { return true; });
    hud.showHUD("Link copied", "doc.on.clipboard", QPoint(100, 100));
    EXPECT_TRUE(panel->mask().isEmpty());
}

} // namespace
