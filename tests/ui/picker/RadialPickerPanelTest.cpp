#include "picker/RadialPickerPanel.h"
#include "picker/PickerInputView.h"
#include "picker/RadialPickerWidget.h"
#include "platform/PanelMarginInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Records what the panel asks of the margin's input, and plays the mouse over the margin.
class FakeMarginInput : public PanelMarginInput {
public:
    void cover(const QWindow &, const QRect &frame, Handler handler) override {
        covered = frame;
        handler_ = std::move(handler);
    }
    void uncover() override {
        covered.reset();
        handler_ = {};
    }
    void mouse(QEvent::Type type, Qt::MouseButtons buttons, QPoint global) {
        if (handler_)
            handler_(type, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                     QPointF(global));
    }

    std::optional<QRect> covered;

private:
    Handler handler_;
};

class RadialPickerPanelTest : public testing::Test {
protected:
    void SetUp() override {
        RadialPickerView view;
        view.targets.resize(5); // disc radius 171, panel side 402
        view.revealed = true;
        panel.pickerView()->setView(view);
        panel.pickerView()->settleAnimations();
        panel.setFrame(QRect(100, 100, 402, 402));
    }
    void TearDown() override { panel.orderOut(); }

    FakeMarginInput margin; // outlives the panel, which may ask it
    RadialPickerPanel panel;
};

TEST_F(RadialPickerPanelTest, IsAFramelessTopWindowOutsideTheWindowManagersFocus) {
    const Qt::WindowFlags flags = panel.windowFlags();
    for (Qt::WindowType flag : {Qt::FramelessWindowHint, Qt::WindowStaysOnTopHint,
                                Qt::X11BypassWindowManagerHint, Qt::WindowDoesNotAcceptFocus})
        EXPECT_TRUE(flags.testFlag(flag)) << flag;
    EXPECT_NE(panel.windowType(), Qt::Popup); // a popup would swallow the click outside it
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(RadialPickerPanelTest, TheInputViewCoversTheDrawing) {
    panel.setCompositorProbe([] { return true; });
    panel.orderFront();
    EXPECT_TRUE(panel.isOnScreen());
    EXPECT_EQ(panel.geometry(), QRect(100, 100, 402, 402));
    EXPECT_EQ(panel.inputView()->geometry(), panel.rect());
    EXPECT_EQ(panel.pickerView()->geometry(), panel.rect());
    for (QPoint point : {QPoint(201, 201), QPoint(201, 60), QPoint(3, 3)})
        EXPECT_EQ(panel.childAt(point), panel.inputView());
}

TEST_F(RadialPickerPanelTest, WithoutACompositorTheWindowTakesTheDiscsShape) {
    struct Row {
        QPoint point;
        bool inside;
    };
    const Row rows[] = {{{201, 201}, true}, {{201, 32}, true}, {{370, 201}, true},
                        {{201, 26}, false}, {{20, 20}, false}, {{380, 380}, false}};

    panel.setCompositorProbe([] { return false; });
    panel.orderFront();
    for (const Row &row : rows)
        EXPECT_EQ(panel.mask().contains(row.point), row.inside)
            << row.point.x() << "," << row.point.y();

    // A compositor that starts between two showings makes the corners see-through again.
    panel.orderOut();
    panel.setCompositorProbe([] { return true; });
    panel.orderFront();
    EXPECT_TRUE(panel.mask().isEmpty());
}

// Cut to its disc, the panel lets its margin through; the margin's mouse is taken beneath it and
// reaches the input view as if it had landed on the panel.
TEST_F(RadialPickerPanelTest, WithoutACompositorTheMarginsMouseStillReachesTheInputView) {
    panel.setMarginInput(&margin);
    std::vector<int> chosen;
    panel.inputView()->layout = PickerLayout(5, 1.0);
    panel.inputView()->onSelect = [&chosen](int slice) { chosen.push_back(slice); };
    panel.setCompositorProbe([] { return false; });
    panel.orderFront();
    ASSERT_EQ(margin.covered, panel.geometry());

    // Pressed in the top-left corner, released on the first slice, at the top.
    const QPoint corner(100 + 12, 100 + 12);
    const QPoint firstSlice(100 + 201, 100 + 201 - int(panel.inputView()->layout.ringRadius));
    margin.mouse(QEvent::MouseButtonPress, Qt::LeftButton, corner);
    margin.mouse(QEvent::MouseMove, Qt::LeftButton, firstSlice);
    margin.mouse(QEvent::MouseButtonRelease, Qt::NoButton, firstSlice);
    EXPECT_EQ(chosen, std::vector<int>{0});

    panel.orderOut();
    EXPECT_FALSE(margin.covered);
    // With a compositor the panel keeps its margin itself.
    panel.setCompositorProbe([] { return true; });
    panel.orderFront();
    EXPECT_FALSE(margin.covered);
}

TEST_F(RadialPickerPanelTest, TheShapeFollowsTheDiscAsItShrinks) {
    panel.setCompositorProbe([] { return false; });
    panel.orderFront();
    RadialPickerView hidden = panel.pickerView()->view();
    hidden.revealed = false;
    panel.pickerView()->setView(hidden);
    panel.pickerView()->settleAnimations();
    // Hidden, the disc is drawn at 0.9 of its size: radius 153.9.
    EXPECT_TRUE(panel.mask().contains(QPoint(201, 201 - 153)));
    EXPECT_FALSE(panel.mask().contains(QPoint(201, 201 - 160)));
}

TEST_F(RadialPickerPanelTest, KeyPressesGoToItsHandlerAndStopThere) {
    std::vector<int> keys;
    panel.onKeyPress = [&keys](QKeyEvent *event) { keys.push_back(event->key()); };
    panel.orderFront();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QApplication::sendEvent(&panel, &press);
    QApplication::sendEvent(&panel, &release);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_3});
    EXPECT_TRUE(press.isAccepted());
    EXPECT_FALSE(release.isAccepted());
}

TEST_F(RadialPickerPanelTest, TheCentreExplainsItsAction) {
    struct Row {
        CopyLinkControl control;
        QPoint point;
        QString tip;
    };
    const Row rows[] = {
        {CopyLinkControl::centerButton, {201, 201}, QStringLiteral("Copy Link")},
        {CopyLinkControl::none, {201, 201}, QStringLiteral("Cancel")},
        {CopyLinkControl::wheelSlice, {201, 201}, QStringLiteral("Cancel")},
    };
    panel.inputView()->layout = PickerLayout(5, 1.0);
    panel.setCompositorProbe([] { return true; });
    panel.orderFront();
    for (const Row &row : rows) {
        RadialPickerView view = panel.pickerView()->view();
        view.copyLinkControl = row.control;
        panel.pickerView()->setView(view);
        QHelpEvent help(QEvent::ToolTip, row.point, panel.inputView()->mapToGlobal(row.point));
        QApplication::sendEvent(panel.inputView(), &help);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), row.tip);
    }
}

TEST_F(RadialPickerPanelTest, ClosingOnlyHidesIt) {
    panel.orderFront();
    panel.close();
    EXPECT_FALSE(panel.isOnScreen());
    EXPECT_FALSE(panel.testAttribute(Qt::WA_DeleteOnClose));
    panel.orderFront();
    EXPECT_TRUE(panel.isOnScreen());
}

} // namespace
