#include "picker/PickerInputView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <variant>

namespace {

using namespace std::chrono_literals;
using Zone = PickerLayout::Zone;

// What the input view reported for one gesture.
struct Nothing {
    bool operator==(const Nothing &) const = default;
};
struct Selected {
    int slice;
    bool operator==(const Selected &) const = default;
};
struct Cancelled {
    bool operator==(const Cancelled &) const = default;
};
struct CenterClicked {
    bool operator==(const CenterClicked &) const = default;
};
using Outcome = std::variant<Nothing, Selected, Cancelled, CenterClicked>;

std::ostream &operator<<(std::ostream &out, const Outcome &outcome) {
    if (const auto *selected = std::get_if<Selected>(&outcome))
        return out << "select " << selected->slice;
    const char *names[] = {"nothing", "", "cancel", "centre click"};
    return out << names[outcome.index()];
}

// A point at `distance` from the centre in the direction `degrees` (0 up, clockwise).
QPointF polar(double degrees, double distance) {
    const double radians = degrees * std::numbers::pi / 180;
    return QPointF(std::sin(radians), -std::cos(radians)) * distance;
}

class PickerInputViewTest : public testing::Test {
protected:
    // Five slices at scale 1: centre radius 42, disc radius 171, a panel of 402 × 402.
    // Slice k has its middle at k × 72°.
    void SetUp() override {
        view.resize(402, 402);
        view.layout = PickerLayout(5, 1.0);
        view.onHover = [this](std::optional<Zone> zone) { hovers.push_back(zone); };
        view.onSelect = [this](int slice) { outcomes.push_back(Selected{slice}); };
        view.onCancel = [this] { outcomes.push_back(Cancelled{}); };
        view.onCenterClick = [this] { outcomes.push_back(CenterClicked{}); };
    }

    QPointF at(QPointF offset) const { return QRectF(view.rect()).center() + offset; }

    void send(QEvent::Type type, QPointF offset, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF position = at(offset);
        QMouseEvent event(type, position, view.mapToGlobal(position), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }
    void press(QPointF offset, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, offset, button, button);
    }
    void release(QPointF offset, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, offset, button, Qt::NoButton);
    }
    void move(QPointF offset, Qt::MouseButtons buttons = Qt::NoButton) {
        send(QEvent::MouseMove, offset, Qt::NoButton, buttons);
    }

    Outcome outcome() const {
        if (outcomes.empty())
            return Nothing{};
        EXPECT_EQ(outcomes.size(), 1u);
        return outcomes.back();
    }

    PickerInputView view;
    std::vector<Outcome> outcomes;
    std::vector<std::optional<Zone>> hovers;
};

TEST_F(PickerInputViewTest, ReleaseDecidesByWhereThePressAndReleaseWere) {
    struct Row {
        const char *what;
        std::optional<QPointF> press; // none: the press happened before the panel was there
        QPointF release;
        bool guardActive; // released before ignoreCenterClicksUntil
        Outcome expected;
    };
    const QPointF center(0, 0);
    const QPointF margin = polar(0, 185); // between the disc and the panel's edge
    const Row rows[] = {
        {"click on a slice", polar(216, 100), polar(216, 100), false, Selected{3}},
        {"press on one slice, release on another", polar(216, 100), polar(72, 120), false,
         Selected{1}},
        {"press on a slice, release in the centre", polar(216, 100), center, false, Nothing{}},
        {"centre click", center, polar(30, 5), false, CenterClicked{}},
        {"centre click too soon after showing", center, center, true, Nothing{}},
        {"press in the centre, release on a slice", center, polar(144, 90), true, Selected{2}},
        {"press in the centre, release past the edge at 3 o'clock", center, polar(90, 211), false,
         Selected{1}},
        {"click in the margin moving 3 points", margin, margin + QPointF(3, 0), false, Cancelled{}},
        {"press in the margin, drag 10 points", margin, margin + QPointF(10, 0), false,
         Selected{0}},
        {"press in the margin, drag to a slice", margin, polar(288, 100), false, Selected{4}},
        {"press in the margin, drag into the centre", margin, center, false, Nothing{}},
        {"release on a slice without a press", std::nullopt, polar(144, 100), false, Selected{2}},
        {"release outside the disc without a press", std::nullopt, polar(200, 190), false,
         Cancelled{}},
        {"release in the centre without a press", std::nullopt, center, false, CenterClicked{}},
        {"release in the centre without a press, too soon", std::nullopt, center, true, Nothing{}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        outcomes.clear();
        view.ignoreCenterClicksUntil = row.guardActive ? PickerInputView::Clock::now() + 1h
                                                       : PickerInputView::Clock::now() - 1ms;
        if (row.press)
            press(*row.press);
        release(row.release);
        EXPECT_EQ(outcome(), row.expected);
    }
}

// Near a screen edge the pointer rests on a slice, in the margin or in the centre as the panel
// appears; the click that brought the picker up ends there.
TEST_F(PickerInputViewTest, APressWhereThePointerRestedAnswersNothingWhileTheGuardLasts) {
    struct Row {
        const char *what;
        QPointF rest;
        std::optional<QPointF> press; // none: the press happened before the panel was there
        QPointF release;
        bool guardActive;
        Outcome expected;
    };
    const QPointF onSlice = polar(216, 100);
    const QPointF margin = polar(0, 185);
    const Row rows[] = {
        {"click on the slice where it rested", onSlice, onSlice, onSlice, true, Nothing{}},
        {"click 4 points from where it rested", onSlice, onSlice + QPointF(4, 0),
         onSlice + QPointF(4, 0), true, Nothing{}},
        {"release without a press where it rested", onSlice, std::nullopt, onSlice, true,
         Nothing{}},
        {"click in the margin where it rested", margin, margin, margin, true, Nothing{}},
        {"press where it rested, drag to another slice", onSlice, onSlice, polar(72, 120), true,
         Selected{1}},
        {"click on another slice", onSlice, polar(72, 120), polar(72, 120), true, Selected{1}},
        {"click where it rested once the guard ended", onSlice, onSlice, onSlice, false,
         Selected{3}},
        {"click in the margin where it rested once the guard ended", margin, margin, margin, false,
         Cancelled{}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        outcomes.clear();
        const auto until = row.guardActive ? PickerInputView::Clock::now() + 1h
                                           : PickerInputView::Clock::now() - 1ms;
        view.ignoreCenterClicksUntil = until;
        view.restingPointer = {view.mapToGlobal(at(row.rest)), until};
        if (row.press)
            press(*row.press);
        release(row.release);
        EXPECT_EQ(outcome(), row.expected);
    }
}

TEST_F(PickerInputViewTest, WithoutSlicesOnlyTheCentreCounts) {
    view.layout = PickerLayout(0, 1.0);
    const std::pair<QPointF, Outcome> rows[] = {
        {polar(0, 100), Cancelled{}},
        {polar(250, 60), Cancelled{}},
        {polar(0, 20), CenterClicked{}},
    };
    for (const auto &[point, expected] : rows) {
        outcomes.clear();
        press(point);
        release(point);
        EXPECT_EQ(outcome(), expected);
    }
}

TEST_F(PickerInputViewTest, MovingReportsTheZoneAndDraggingNeverReportsOutside) {
    move(polar(72, 100));
    move(polar(72, 190));
    move(polar(0, 10));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&view, &leave);
    EXPECT_EQ(hovers, (std::vector<std::optional<Zone>>{Zone::slice(1), Zone::outside(),
                                                        Zone::center(), std::nullopt}));

    hovers.clear();
    press(polar(0, 10));
    move(polar(144, 100), Qt::LeftButton);
    move(polar(144, 195), Qt::LeftButton); // past the disc's edge
    move(polar(144, 30), Qt::LeftButton);
    EXPECT_EQ(hovers,
              (std::vector<std::optional<Zone>>{Zone::slice(2), Zone::slice(2), Zone::center()}));
}

TEST_F(PickerInputViewTest, OtherButtonsAndTheWheelDoNothing) {
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
        press(polar(72, 100), button);
        release(polar(72, 100), button);
        press(QPointF(0, 0), button);
        release(QPointF(0, 0), button);
    }
    const QPointF position = at(polar(72, 100));
    QWheelEvent wheel(position, view.mapToGlobal(position), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(hovers.empty());
}

TEST_F(PickerInputViewTest, APressStaysRecordedUntilItsRelease) {
    // A right click between a left press and its release does not forget the press.
    press(polar(0, 185));
    press(polar(72, 100), Qt::RightButton);
    release(polar(72, 100), Qt::RightButton);
    release(polar(0, 185) + QPointF(2, 0));
    EXPECT_EQ(outcome(), Outcome(Cancelled{}));

    // The next release has no press of its own any more.
    outcomes.clear();
    release(polar(144, 100));
    EXPECT_EQ(outcome(), Outcome(Selected{2}));
}

TEST_F(PickerInputViewTest, WorksWithoutCallbacks) {
    PickerInputView bare;
    bare.resize(402, 402);
    bare.layout = PickerLayout(5, 1.0);
    const QPointF middle = QRectF(bare.rect()).center();
    for (QPointF offset : {QPointF(0, 0), polar(72, 100), polar(0, 190)}) {
        QMouseEvent down(QEvent::MouseButtonPress, middle + offset, middle + offset, Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, middle + offset, middle + offset, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QMouseEvent hover(QEvent::MouseMove, middle + offset, middle + offset, Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        EXPECT_TRUE(QApplication::sendEvent(&bare, &hover));
        EXPECT_TRUE(QApplication::sendEvent(&bare, &down));
        EXPECT_TRUE(QApplication::sendEvent(&bare, &up));
    }
}

} // namespace
