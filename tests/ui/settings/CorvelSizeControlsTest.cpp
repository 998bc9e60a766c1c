/*
 * Checks that the wheel over the picker-size slider moves the slider only while the slider holds
 * the keyboard focus, and otherwise scrolls the page around it. The fixture puts the size controls
 * above 2000 pixels of spacing in a 300-pixel-high scroll area and shows it as the active window.
 * wheelUpOverSlider delivers one spontaneous wheel notch to the slider through
 * QApplication::notify. Each test records the page's scroll position and the slider before the
 * notch, then compares them, the label and the stored pickerScale afterwards.
 */
#include "settings/CorvelSizeControls.h"

#include "SettingsPaneFixture.h"
#include "settings/CorvelSize.h"
#include "theme/CorvelButtons.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

namespace {

// The size controls at the top of a page taller than its scroll area, as in the Targets pane's
// right column.
class CorvelSizeControlsTest : public SettingsPaneFixture {
protected:
    // The constructor waits for the window to become active, because hasFocus is only true in the
    // active window and both tests depend on it.
    CorvelSizeControlsTest() {
        auto *content = new QWidget;
        auto *stack = new QVBoxLayout(content);
        controls = new CorvelSizeControls(services(), false);
        stack->addWidget(controls);
        // The spacing makes the page far taller than the 300-pixel viewport, so the vertical
        // scroll bar has a range for the notch to move.
        stack->addSpacing(2000);
        page.setWidget(content);
        page.setWidgetResizable(true);
        page.resize(500, 300);
        page.show();
        page.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
    }

    // One notch of the wheel away from the user, over the middle of the slider, as the window
    // system delivers it (a spontaneous event, which the application passes up when ignored).
    void wheelUpOverSlider() {
        QSlider *slider = controls->slider();
        // The position is the slider's centre in its own coordinates, and mapToGlobal gives the
        // screen position, so the event lands on the slider wherever the page has scrolled it.
        const QPointF at = QRectF(slider->rect()).center();
        QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        QApplication::instance()->notify(slider, &wheel);
    }

    QScrollArea page;
    CorvelSizeControls *controls = nullptr;
};

TEST_F(CorvelSizeControlsTest, WheelOverTheUnfocusedSliderScrollsThePageAndChangesNothing) {
    page.setFocus();
    ASSERT_FALSE(controls->slider()->hasFocus());
    page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum() / 2);
    const int scrolled = page.verticalScrollBar()->value();
    const int position = controls->slider()->value();

    wheelUpOverSlider();

    EXPECT_LT(page.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(controls->slider()->value(), position);
    EXPECT_FALSE(controls->slider()->hasFocus());
    EXPECT_DOUBLE_EQ(config().pickerScale, 1.0);
    EXPECT_EQ(controls->percentLabel()->text(), CorvelSize::percentText(1.0));
}

// With the focus on the slider, the notch raises its value; the stored scale must equal that value
// passed through scaleOfSliderValue and then storedScale, the label must show it, and reset must
// be enabled.
TEST_F(CorvelSizeControlsTest, WheelOverTheFocusedSliderIsAChangeThatIsShownAndWritten) {
    controls->slider()->setFocus();
    ASSERT_TRUE(controls->slider()->hasFocus());
    const int position = controls->slider()->value();

    wheelUpOverSlider();

    EXPECT_GT(controls->slider()->value(), position);
    const double written = CorvelSize::scaleOfSliderValue(controls->slider()->value());
    EXPECT_GT(config().pickerScale, 1.0);
    EXPECT_DOUBLE_EQ(config().pickerScale, CorvelSize::storedScale(written));
    EXPECT_EQ(controls->percentLabel()->text(), CorvelSize::percentText(config().pickerScale));
    EXPECT_TRUE(controls->resetButton()->isEnabled());
}

} // namespace
