#include "picker/PickerInputView.h"
#include "picker/QtApplicationInputMonitor.h"
#include "picker/QtPickerSurface.h"
#include "picker/RadialPickerController.h"
#include "picker/RadialPickerPanel.h"
#include "platform/HudPresenter.h"
#include "platform/testing/FakeScreenGeometry.h"
#include "platform/testing/FakeSessionMonitors.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/RecordingClipboardWriter.h"

#include <QCloseEvent>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

class RecordingOpener : public LinkOpener {
public:
    QStringList opened;
    void open(const Link &, const BrowserTarget &target) override { opened.append(target.id); }
    void openInSafeFallback(const Link &) override { opened.append(QStringLiteral("safe")); }
};

class NoHud : public HudPresenter {
public:
    void showHUD(const QString &, const QString &, std::optional<QPoint>,
                 std::function<void()>) override {}
};

// The controller on the real panel: the mouse over the picker drawing reaches the session.
class RadialPickerControllerOnPanelTest : public ::testing::Test {
protected:
    RadialPickerControllerOnPanelTest() {
        screens.screenList = {{QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)}};
        screens.primary = screens.screenList.first();
        screens.pointer = QPointF(400, 300);
        for (const char *id : {"a", "b", "c"}) {
            BrowserTarget target;
            target.id = QString::fromLatin1(id);
            target.name = target.id;
            config.targets.append(target);
        }
        controller.setOnFinished([this] { ++finished; });
        controller.warmUp();
    }

    void present(bool preview = false) {
        controller.present(*Link::parse(QStringLiteral("https://example.org/")), config.targets,
                           config, {}, preview);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface.panel()));
    }

    // A point on slice `index` of three, in the panel's coordinates.
    QPoint onSlice(int index) {
        const double angle = index * 2 * std::numbers::pi / 3;
        const QPointF middle = QRectF(surface.panel().rect()).center();
        return (middle + QPointF(std::sin(angle), -std::cos(angle)) * 116).toPoint();
    }

    void click(QPoint position) {
        QTest::mouseClick(surface.panel().windowHandle(), Qt::LeftButton, {}, position);
    }

    ManualClock clock;
    QtPickerSurface surface{clock};
    QtApplicationInputMonitor applicationInput{
        [this](const QWindow *window) { return window == surface.panel().windowHandle(); }};
    FakeGlobalClickMonitor globalClicks;
    FakeDesktopSwitchMonitor desktopSwitches;
    FakeScreenGeometry screens;
    RecordingOpener opener;
    RecordingClipboardWriter clipboard;
    NoHud hud;
    RadialPickerController controller{{surface, applicationInput, globalClicks, desktopSwitches,
                                       screens, clock, opener, clipboard, hud}};
    AppConfig config;
    int finished = 0;
};

TEST_F(RadialPickerControllerOnPanelTest, ClickingASliceOpensItsTargetAndHidesThePanel) {
    present();
    EXPECT_EQ(surface.panel().geometry(), QRect(400 - 201, 300 - 201, 402, 402));
    EXPECT_EQ(surface.panel().inputView()->layout, PickerLayout(3, 1.0));

    click(onSlice(1));

    EXPECT_EQ(opener.opened, QStringList{"b"});
    EXPECT_EQ(finished, 1);
    clock.advance(RadialPickerController::hideDelay);
    EXPECT_FALSE(surface.panel().isOnScreen());
}

TEST_F(RadialPickerControllerOnPanelTest, TheCentreIgnoresTheClickThatBroughtThePickerUp) {
    const QPoint centre = QRectF(0, 0, 402, 402).center().toPoint();
    present();
    click(centre);
    EXPECT_TRUE(controller.hasSession());

    present(true);
    click(centre);
    EXPECT_FALSE(controller.hasSession()) << "a preview takes centre clicks at once";
    EXPECT_TRUE(clipboard.written.isEmpty());
}

TEST_F(RadialPickerControllerOnPanelTest, TheCentreGuardRunsOnThePickersClock) {
    const QPoint centre = QRectF(0, 0, 402, 402).center().toPoint();
    present();
    clock.advance(RadialPickerController::centerClickGuard - std::chrono::milliseconds(1));
    click(centre);
    EXPECT_TRUE(controller.hasSession()) << "still within the guard";

    clock.advance(std::chrono::milliseconds(1));
    click(centre);
    EXPECT_FALSE(controller.hasSession()) << "the guard has passed";
}

TEST_F(RadialPickerControllerOnPanelTest, AClickBesideTheDiscCancels) {
    config.openFallbackOnCancel = true;
    config.fallbackTargetID = QStringLiteral("c");
    // With a compositor the panel keeps its see-through margin around the disc.
    surface.panel().setCompositorProbe([] { return true; });
    present();
    click(QPoint(5, 5));

    EXPECT_EQ(opener.opened, QStringList{"c"});
    EXPECT_EQ(finished, 1);
}

// A window manager's close key on the panel: the session ends as a cancel does, and the next
// link's picker shows again.
TEST_F(RadialPickerControllerOnPanelTest, ACloseRequestEndsTheSessionAsACancel) {
    const struct {
        bool fallbackOnCancel;
        QStringList opened;
    } cases[] = {{true, {"c"}}, {false, {}}};
    for (const auto &c : cases) {
        opener.opened.clear();
        finished = 0;
        config.openFallbackOnCancel = c.fallbackOnCancel;
        config.fallbackTargetID = QStringLiteral("c");
        present();
        QCloseEvent request;
        QCoreApplication::sendEvent(surface.panel().windowHandle(), &request);

        EXPECT_FALSE(controller.hasSession()) << c.fallbackOnCancel;
        EXPECT_FALSE(surface.panel().isOnScreen()) << c.fallbackOnCancel;
        EXPECT_EQ(opener.opened, c.opened) << c.fallbackOnCancel;
        EXPECT_EQ(finished, 1) << c.fallbackOnCancel;
        present();
        EXPECT_TRUE(surface.panel().isOnScreen()) << c.fallbackOnCancel;
        controller.cancel();
        clock.advance(RadialPickerController::hideDelay);
    }
}

} // namespace
