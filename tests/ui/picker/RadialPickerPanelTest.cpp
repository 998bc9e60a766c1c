#include "picker/RadialPickerPanel.h"
#include "picker/PickerInputView.h"
#include "picker/RadialPickerWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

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
