#include "PickerTestDoubles.h"

#include "picker/RadialPickerController.h"
#include "platform/testing/FakeScreenGeometry.h"
#include "platform/testing/FakeSessionMonitors.h"
#include "platform/testing/ManualClock.h"
#include "platform/testing/RecordingClipboardWriter.h"

#include "support/ParamNames.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

BrowserTarget target(const QString &id, bool shown = true) {
    BrowserTarget t;
    t.id = id;
    t.name = id.toUpper();
    t.browserBundleID = QStringLiteral("org.example.") + id;
    t.isEnabled = shown;
    return t;
}

Link link(const QString &text) {
    Link l;
    l.text = text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    l.scheme = text.left(colon);
    l.authority = text.mid(colon + 3).section(QLatin1Char('/'), 0, 0);
    l.host = l.authority;
    return l;
}

class RadialPickerControllerTest : public ::testing::Test {
protected:
    RadialPickerControllerTest() {
        screens.screenList = {{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875)}};
        screens.primary = screens.screenList.first();
        screens.pointer = QPointF(700, 400);
        config.targets = {target("a"), target("b"), target("c"), target("hidden", false)};
        config.fallbackTargetID = QStringLiteral("hidden");
        controller.setOnFinished([this] { ++finished; });
        controller.setOnReplacedLink([this](const Link &l) {
            requeued.append(l.text);
            sessionWhenRequeued = controller.hasSession();
        });
    }

    void present(const QString &text = QStringLiteral("https://www.example.org/page"),
                 bool preview = false) {
        controller.present(link(text), config.enabledTargets(), config, {}, preview);
    }

    FakePickerSurface surface;
    FakeApplicationInputMonitor applicationInput;
    FakeGlobalClickMonitor globalClicks;
    FakeDesktopSwitchMonitor desktopSwitches;
    FakeScreenGeometry screens;
    ManualClock clock;
    RecordingLinkOpener opener;
    RecordingClipboardWriter clipboard;
    RecordingHud hud;
    RadialPickerController controller{{surface, applicationInput, globalClicks, desktopSwitches,
                                       screens, clock, opener, clipboard, hud}};
    AppConfig config;
    int finished = 0;
    QStringList requeued;
    bool sessionWhenRequeued = false;
};

TEST_F(RadialPickerControllerTest, PresentShowsTheSessionAtThePointer) {
    config.pickerScale = 9;
    int iconRequests = 0;
    controller.present(link(QStringLiteral("https://www.example.org/page")),
                       config.enabledTargets(), config, [&](const BrowserTarget &t) {
                           ++iconRequests;
                           QImage image(4, 4, QImage::Format_ARGB32);
                           image.fill(t.id == QLatin1String("b") ? Qt::red : Qt::blue);
                           return image;
                       });

    ASSERT_TRUE(controller.session());
    const PickerModel &model = surface.lastModel();
    EXPECT_EQ(model.targets, config.enabledTargets());
    EXPECT_EQ(iconRequests, 3);
    EXPECT_EQ(model.icons.value(QStringLiteral("b")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(model.host, QStringLiteral("example.org"));
    EXPECT_EQ(model.pickerScale, 1.6);
    EXPECT_FALSE(model.revealed);
    EXPECT_EQ(surface.layout, PickerLayout(3, 1.6));
    EXPECT_EQ(surface.ignoreCenterClicksUntil, clock.now() + 400ms);
    ASSERT_TRUE(surface.frame);
    // The origin is on whole pixels, so the centre may be up to half a pixel off the pointer.
    EXPECT_NEAR(surface.frame->center().x(), 700, 0.5);
    EXPECT_NEAR(surface.frame->center().y(), 400, 0.5);
    EXPECT_EQ(surface.frame->width(), 2 * (171 + 30) * 1.6);
    EXPECT_TRUE(surface.onScreen);
    EXPECT_TRUE(applicationInput.isStarted());
    EXPECT_TRUE(globalClicks.isStarted());
    EXPECT_TRUE(desktopSwitches.isStarted());

    clock.runDueTasks();
    EXPECT_TRUE(surface.lastModel().revealed);
}

// However many targets there are, the panel fits in the work area of the screen under the
// pointer (0, 25, 1440 × 875 here): the drawing, the input and the clicks elsewhere all follow
// the same reduced picker.
TEST_F(RadialPickerControllerTest, APickerTooLargeForTheScreenIsShownReducedToFit) {
    // The origin is on whole pixels: the disc may stand half a pixel off.
    const QRectF workArea = screens.screenList.first().workArea.adjusted(-0.5, -0.5, 0.5, 0.5);
    const struct {
        int targets;
        double scale;
        QPointF pointer;
        double side;
    } cases[] = {
        {12, 1.0, {700, 400}, 446}, // fits: its own size
        {20, 1.6, {700, 400}, 875},  {20, 1.6, {5, 890}, 875},
        {400, 1.0, {700, 400}, 875}, {1000, 1.0, {1430, 30}, 875},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.targets << " targets at " << c.scale);
        config.targets.clear();
        for (int i = 0; i < c.targets; ++i)
            config.targets.append(target(QStringLiteral("t%1").arg(i)));
        config.pickerScale = c.scale;
        screens.pointer = c.pointer;
        present();

        ASSERT_TRUE(surface.frame && surface.layout);
        const QRectF frame = *surface.frame;
        EXPECT_NEAR(frame.width(), c.side, 1e-9);
        EXPECT_NEAR(frame.height(), c.side, 1e-9);
        const PickerModel &model = surface.lastModel();
        EXPECT_EQ(*surface.layout, PickerLayout(c.targets, c.scale).reduced(model.fitFactor));
        EXPECT_EQ(model.view().layout(), *surface.layout);
        const double radius = surface.layout->discRadius;
        EXPECT_TRUE(workArea.contains(
            QRectF(frame.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius))));

        globalClicks.press(frame.center() + QPointF(radius - 1, 0));
        EXPECT_TRUE(controller.hasSession()) << "a press on the reduced disc";
        globalClicks.press(frame.center() + QPointF(radius + 1, 0));
        EXPECT_FALSE(controller.hasSession()) << "a press beside the reduced disc";
    }
}

TEST_F(RadialPickerControllerTest, PreviewShowsPreviewAndTakesCentreClicksAtOnce) {
    present(QStringLiteral("https://example.org/"), true);

    EXPECT_EQ(surface.lastModel().host, QStringLiteral("Preview"));
    EXPECT_EQ(surface.ignoreCenterClicksUntil, PickerSurface::TimePoint::min());
}

TEST_F(RadialPickerControllerTest, ChoosingOpensTheTargetThenHidesAfterTheDelay) {
    present();
    surface.input.onSelect(1);

    EXPECT_EQ(opener.opened, QStringList{"b https://www.example.org/page"});
    EXPECT_EQ(surface.lastModel().chosenIndex, 1);
    EXPECT_FALSE(surface.lastModel().revealed);
    EXPECT_FALSE(controller.hasSession());
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(applicationInput.isStarted());
    EXPECT_FALSE(globalClicks.isStarted());
    EXPECT_FALSE(desktopSwitches.isStarted());

    clock.advance(139ms);
    EXPECT_TRUE(surface.onScreen);
    clock.advance(1ms);
    EXPECT_FALSE(surface.onScreen);
}

TEST_F(RadialPickerControllerTest, EveryEndingLetsGoOfTheInputAtOnce) {
    const struct {
        const char *name;
        std::function<void()> end;
    } cases[] = {
        {"choice", [&] { surface.input.onSelect(0); }},
        {"cancel", [&] { surface.input.onCancel(); }},
        {"copy", [&] { controller.copyLink(); }},
        {"replacement", [&] { present(QStringLiteral("https://next.example/")); }},
    };
    for (const auto &c : cases) {
        present();
        const int before = surface.inputReleases;
        c.end();
        EXPECT_EQ(surface.inputReleases, before + 1) << c.name;
        EXPECT_TRUE(surface.onScreen) << c.name << ": the panel fades out first";
        controller.cancel();
    }
}

TEST_F(RadialPickerControllerTest, SelectingAnIndexWithoutSliceDoesNothing) {
    present();
    for (const int index : {-1, 3, 4})
        controller.select(index);

    EXPECT_TRUE(controller.hasSession());
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(finished, 0);
}

TEST_F(RadialPickerControllerTest, CopyingPutsTheLinkOnTheClipboardAndShowsTheHud) {
    screens.pointer = QPointF(300.4, 200.6);
    present(QStringLiteral("https://example.org/a?b#c"));
    surface.input.onCenterClick();

    EXPECT_EQ(clipboard.written, QStringList{"https://example.org/a?b#c"});
    ASSERT_EQ(hud.shown.size(), 1);
    EXPECT_EQ(hud.shown[0].title, QStringLiteral("Link copied"));
    EXPECT_EQ(hud.shown[0].symbol, QStringLiteral("doc.on.clipboard"));
    EXPECT_EQ(hud.shown[0].at, QPoint(300, 201));
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_FALSE(controller.hasSession());
    EXPECT_EQ(finished, 1);
}

TEST_F(RadialPickerControllerTest, TheCopySliceComesAfterTheTargets) {
    config.copyLinkControl = CopyLinkControl::wheelSlice;
    present();
    EXPECT_EQ(surface.layout->count, 4);

    controller.select(4);
    EXPECT_TRUE(controller.hasSession());

    controller.select(3);
    EXPECT_EQ(surface.displayed.at(surface.displayed.size() - 2).chosenIndex, 3);
    EXPECT_EQ(clipboard.written.size(), 1);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(finished, 1);
}

TEST_F(RadialPickerControllerTest, CentreClickCancelsUnlessItIsTheCopyButton) {
    for (const CopyLinkControl control : {CopyLinkControl::none, CopyLinkControl::wheelSlice}) {
        config.copyLinkControl = control;
        present();
        surface.input.onCenterClick();
        EXPECT_FALSE(controller.hasSession());
    }
    EXPECT_TRUE(clipboard.written.isEmpty());
    EXPECT_EQ(finished, 2);
}

struct CancelCase {
    const char *name;
    bool fallbackOnCancel;
    bool withFallbackTarget;
    bool preview;
    QStringList expected;
};

class PickerCancelTest : public RadialPickerControllerTest,
                         public ::testing::WithParamInterface<CancelCase> {
protected:
    // Presents a link with the case's configuration; the shown targets stay those of the full
    // configuration even when the case takes the fallback target away.
    void presentCase() {
        const CancelCase &c = GetParam();
        config.openFallbackOnCancel = c.fallbackOnCancel;
        const QList<BrowserTarget> shown = config.enabledTargets();
        if (!c.withFallbackTarget) {
            config.targets.clear();
            config.fallbackTargetID.reset();
        }
        controller.present(link(QStringLiteral("https://example.org/x")), shown, config, {},
                           c.preview);
    }
};

TEST_P(PickerCancelTest, OpensTheSnapshotsFallbackOnlyWhenAskedAndNeverInAPreview) {
    const CancelCase &c = GetParam();
    presentCase();
    // A later edit of the configuration does not change the running session.
    config.openFallbackOnCancel = !c.fallbackOnCancel;

    surface.input.onCancel();

    EXPECT_EQ(opener.opened, c.expected) << c.name;
    EXPECT_FALSE(controller.hasSession());
    EXPECT_EQ(finished, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cancels, PickerCancelTest,
    ::testing::Values(
        CancelCase{"off", false, true, false, {}},
        // The fallback target may be hidden from the picker.
        CancelCase{"on", true, true, false, {"hidden https://example.org/x"}},
        CancelCase{
            "on without fallback", true, false, false, {"safe-fallback https://example.org/x"}},
        CancelCase{"on in a preview", true, true, true, {}}),
    NamedCases());

class PickerUnansweredTest : public PickerCancelTest {};

// Quitting ends the session without an answer: the user did not cancel, so the link goes to the
// fallback whether or not a cancel would send it there.
TEST_P(PickerUnansweredTest, OpensTheFallbackWhateverACancelWouldDoButNeverInAPreview) {
    const CancelCase &c = GetParam();
    presentCase();

    controller.endUnanswered();

    EXPECT_EQ(opener.opened, c.expected) << c.name;
    EXPECT_FALSE(controller.hasSession());
    EXPECT_EQ(finished, 1);
    controller.endUnanswered();
    EXPECT_EQ(finished, 1) << "without a session nothing happens";
}

INSTANTIATE_TEST_SUITE_P(
    EndsUnanswered, PickerUnansweredTest,
    ::testing::Values(
        CancelCase{"fallback on cancel off", false, true, false, {"hidden https://example.org/x"}},
        CancelCase{"fallback on cancel on", true, true, false, {"hidden https://example.org/x"}},
        CancelCase{"without fallback target",
                   false,
                   false,
                   false,
                   {"safe-fallback https://example.org/x"}},
        CancelCase{"in a preview", false, true, true, {}}),
    NamedCases());

TEST_F(RadialPickerControllerTest, APreviewOpensCopiesAndShowsNothing) {
    present(QStringLiteral("https://example.org/"), true);
    controller.select(0);
    present(QStringLiteral("https://example.org/"), true);
    controller.copyLink();

    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(clipboard.written.isEmpty());
    EXPECT_TRUE(hud.shown.isEmpty());
    EXPECT_EQ(finished, 2);
}

TEST_F(RadialPickerControllerTest, ReplacingWithFallbackOnCancelOpensTheOldLinkInItsFallback) {
    config.openFallbackOnCancel = true;
    present(QStringLiteral("https://old.example/"));
    config.openFallbackOnCancel = false;
    present(QStringLiteral("https://new.example/"));

    EXPECT_EQ(opener.opened, QStringList{"hidden https://old.example/"});
    EXPECT_TRUE(requeued.isEmpty());
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(surface.lastModel().host, QStringLiteral("new.example"));
    EXPECT_TRUE(applicationInput.isStarted());

    controller.select(0);
    EXPECT_EQ(opener.opened.last(), QStringLiteral("a https://new.example/"));
    EXPECT_EQ(finished, 1);
}

TEST_F(RadialPickerControllerTest, AReplacedLinkThatNothingWouldOpenGoesBackToTheQueue) {
    present(QStringLiteral("https://old.example/"));
    present(QStringLiteral("https://new.example/"));

    EXPECT_EQ(requeued, QStringList{"https://old.example/"});
    EXPECT_TRUE(sessionWhenRequeued);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(finished, 0);
}

TEST_F(RadialPickerControllerTest, AReplacedPreviewLeavesNothingBehind) {
    config.openFallbackOnCancel = true;
    present(QStringLiteral("https://example.org/"), true);
    present(QStringLiteral("https://new.example/"));

    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(requeued.isEmpty());
    EXPECT_EQ(finished, 0);
}

TEST_F(RadialPickerControllerTest, ASessionPresentedDuringTheHideDelayKeepsThePanel) {
    present();
    controller.select(0);
    clock.advance(100ms);
    present(QStringLiteral("https://next.example/"));
    clock.advance(200ms);

    EXPECT_TRUE(surface.onScreen);
    EXPECT_TRUE(surface.lastModel().revealed);
    EXPECT_EQ(surface.lastModel().host, QStringLiteral("next.example"));
}

TEST_F(RadialPickerControllerTest, ASessionThatEndsBeforeItsRevealIsNeverRevealed) {
    present();
    controller.cancel();
    clock.runDueTasks();

    EXPECT_FALSE(surface.lastModel().revealed);
}

TEST_F(RadialPickerControllerTest, FinishedCallbackMayStartTheNextSession) {
    controller.setOnFinished([this] {
        ++finished;
        if (finished == 1)
            present(QStringLiteral("https://queued.example/"));
    });
    present();
    controller.select(2);

    ASSERT_TRUE(controller.hasSession());
    EXPECT_EQ(controller.session()->link.text, QStringLiteral("https://queued.example/"));
    EXPECT_TRUE(applicationInput.isStarted());
    clock.advance(1s);
    EXPECT_TRUE(surface.onScreen);
}

TEST_F(RadialPickerControllerTest, PressesElsewhereAndDesktopSwitchesCancel) {
    struct Case {
        const char *name;
        std::function<void()> happen;
        bool cancels;
    };
    // Three slices at scale 1: the disc's radius is 171 around the pointer (700, 400).
    const Case cases[] = {
        {"press in another application beyond the disc",
         [&] { globalClicks.press(QPointF(700, 400 + 172)); }, true},
        {"press in another application on the disc's edge",
         [&] { globalClicks.press(QPointF(700 + 171, 400)); }, false},
        {"press in another window of the application",
         [&] { applicationInput.pressInOtherWindow(); }, true},
        {"desktop switch", [&] { desktopSwitches.switchDesktop(); }, true},
    };
    config.openFallbackOnCancel = true;
    for (const Case &c : cases) {
        opener.opened.clear();
        present();
        c.happen();
        EXPECT_EQ(controller.hasSession(), !c.cancels) << c.name;
        EXPECT_EQ(opener.opened.size(), c.cancels ? 1 : 0) << c.name;
        controller.select(0);
    }
}

// Near an edge the pointer rests beyond the disc; the click that brought the picker up ends there.
TEST_F(RadialPickerControllerTest, APressElsewhereWhereThePointerRestedCancelsOnlyAfterTheGuard) {
    const QPointF corner(1438, 898);
    const struct {
        const char *name;
        QPointF press;
        std::chrono::milliseconds after;
        bool cancels;
    } cases[] = {
        {"where it rested, at once", corner, 0ms, false},
        {"5 px from where it rested, just before the guard ends", corner - QPointF(3, 4), 399ms,
         false},
        {"where it rested, once the guard has ended", corner, 400ms, true},
        {"10 px from where it rested, at once", corner - QPointF(6, 8), 0ms, true},
    };
    screens.pointer = corner;
    for (const auto &c : cases) {
        present();
        clock.advance(c.after);
        globalClicks.press(c.press);
        EXPECT_EQ(controller.hasSession(), !c.cancels) << c.name;
        controller.cancel();
    }
    EXPECT_EQ(surface.restingPointer, corner);
}

// Keys typed faster than the sessions follow one another wait for the next session, and a key's
// repeats choose nothing.
TEST_F(RadialPickerControllerTest, KeysTypedBetweenSessionsAnswerTheNextSessionsInOrder) {
    const auto digit = [](const char *text, bool repeat = false) {
        return VirtualKeyEvent{VirtualKeyEvent::unknown, 0, QString::fromLatin1(text), repeat};
    };
    QStringList queue = {QStringLiteral("https://second.example/"),
                         QStringLiteral("https://third.example/")};
    bool presentLater = true;
    controller.setOnFinished([&] {
        // The first link after a choice comes on a later turn, the next one at once.
        if (!queue.isEmpty() && !presentLater)
            present(queue.takeFirst());
        presentLater = false;
    });
    present(QStringLiteral("https://first.example/"));
    applicationInput.pressKey(digit("1"));
    surface.input.onKeyBetweenSessions(digit("1", true));
    surface.input.onKeyBetweenSessions(digit("2"));
    surface.input.onKeyBetweenSessions(digit("3"));
    present(queue.takeFirst());

    EXPECT_EQ(opener.opened, (QStringList{"a https://first.example/", "b https://second.example/",
                                          "c https://third.example/"}));

    present(QStringLiteral("https://fourth.example/"));
    applicationInput.pressKey(digit("2", true));
    applicationInput.pressKey({VirtualKeyEvent::tab, 0, QStringLiteral("\t"), true});
    EXPECT_TRUE(controller.hasSession()) << "a repeat chose";
    EXPECT_EQ(surface.lastModel().highlightedIndex, 0) << "a repeat of Tab moves the highlight";
}

TEST_F(RadialPickerControllerTest, KeysTypedAfterTheLastSessionAreForgottenOnceItHides) {
    present();
    surface.input.onSelect(0);
    surface.input.onKeyBetweenSessions({VirtualKeyEvent::unknown, 0, QStringLiteral("2")});
    clock.advance(RadialPickerController::hideDelay);
    present(QStringLiteral("https://later.example/"));

    EXPECT_TRUE(controller.hasSession());
    EXPECT_EQ(opener.opened, QStringList{"a https://www.example.org/page"});
}

TEST_F(RadialPickerControllerTest, KeyPressesDriveTheSession) {
    present();
    surface.input.onHover(PickerLayout::Zone::center());
    ASSERT_TRUE(surface.lastModel().centerHovered);

    applicationInput.pressKey({VirtualKeyEvent::tab, 0, QStringLiteral("\t")});
    EXPECT_FALSE(surface.lastModel().centerHovered);
    EXPECT_EQ(surface.lastModel().highlightedIndex, 0);

    applicationInput.pressKey({VirtualKeyEvent::leftArrow, 0, std::nullopt});
    EXPECT_EQ(surface.lastModel().highlightedIndex, 2);

    applicationInput.pressKey({VirtualKeyEvent::returnKey, 0, QStringLiteral("\r")});
    EXPECT_EQ(opener.opened, QStringList{"c https://www.example.org/page"});
    EXPECT_EQ(finished, 1);
}

TEST_F(RadialPickerControllerTest, CopyShortcutCopiesWhateverTheCopyControl) {
    config.copyLinkControl = CopyLinkControl::none;
    present();
    applicationInput.pressKey({8, VirtualKeyEvent::controlFlag, QStringLiteral("c")});

    EXPECT_EQ(clipboard.written.size(), 1);
    EXPECT_EQ(hud.shown.size(), 1);
    EXPECT_FALSE(controller.hasSession());
}

TEST_F(RadialPickerControllerTest, HoverFollowsTheZone) {
    using Zone = PickerLayout::Zone;
    struct Case {
        std::optional<Zone> zone;
        std::optional<int> highlighted;
        bool centerHovered;
    };
    const Case cases[] = {
        {Zone::slice(2), 2, false},           {Zone::center(), std::nullopt, true},
        {Zone::slice(1), 1, false},           {Zone::outside(), std::nullopt, false},
        {Zone::center(), std::nullopt, true}, {std::nullopt, std::nullopt, false},
    };
    present();
    for (const Case &c : cases) {
        surface.input.onHover(c.zone);
        EXPECT_EQ(surface.lastModel().highlightedIndex, c.highlighted);
        EXPECT_EQ(surface.lastModel().centerHovered, c.centerHovered);
    }

    const qsizetype published = surface.displayed.size();
    surface.input.onHover(std::nullopt);
    EXPECT_EQ(surface.displayed.size(), published) << "an unchanged hover is not redrawn";
}

TEST_F(RadialPickerControllerTest, InputWithoutASessionDoesNothing) {
    present();
    controller.cancel();
    const qsizetype published = surface.displayed.size();

    surface.input.onSelect(0);
    surface.input.onCenterClick();
    surface.input.onCancel();
    surface.input.onHover(PickerLayout::Zone::slice(0));
    controller.copyLink();
    controller.handleKey({VirtualKeyEvent::tab, 0, std::nullopt});

    EXPECT_EQ(surface.displayed.size(), published);
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_TRUE(clipboard.written.isEmpty());
    EXPECT_EQ(finished, 1);
}

TEST_F(RadialPickerControllerTest, WarmUpPreparesThePanelOnlyWhileIdle) {
    present();
    controller.warmUp();
    EXPECT_EQ(surface.warmUps, 0);

    controller.cancel();
    controller.warmUp();
    EXPECT_EQ(surface.warmUps, 1);
    EXPECT_EQ(surface.lastModel(), PickerModel());
}

} // namespace
