/*
 * Tests the shortcut recorder button on its own: while it records, the global hotkey is suspended
 * and each key press the test sends is swallowed. Refused presses beep and change its label, and
 * an accepted press is saved and registered. The fixture puts the recorder below a focused line
 * edit in one window and connects shortcutRecorded to a store update followed by setShortcut, as
 * the General pane does. press sends a ShortcutOverride and then a KeyPress to the field and
 * reports whether the field's text changed, which tells a swallowed key from a typed one; carbon
 * shows what is registered and workspace counts the beeps.
 */
#include "settings/HotkeyRecorderView.h"

#include "SettingsPaneFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

using Registration = FakeGlobalHotKey::Registration;
using M = HotkeyModifier;

// Tests compare carbon.registered with this once a recording ends without a new shortcut.
constexpr Registration defaultRegistration{49, 0x1800}; // Ctrl+Alt+Space

// A key press as the X server reports it: the key, the modifiers and the X key
// code of its place.
struct Press {
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 xKeyCode;
    // What the press would type; it is empty where no character results, as for F5 or a key held
    // with Ctrl.
    QString text;
};
const Press plainK{Qt::Key_K, Qt::NoModifier, 45, QStringLiteral("k")};
const Press plainF5{Qt::Key_F5, Qt::NoModifier, 71, QString()};
const Press shiftK{Qt::Key_K, Qt::ShiftModifier, 45, QStringLiteral("K")};
const Press controlOptionK{Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, 45, QString()};
const Press escape{Qt::Key_Escape, Qt::NoModifier, 9, QStringLiteral("\x1b")};
const Press controlEscape{Qt::Key_Escape, Qt::ControlModifier, 9, QString()};
const Press controlAlone{Qt::Key_Control, Qt::ControlModifier, 37, QString()};

// The recorder in a window beside a text field that has the keyboard focus; a
// recorded shortcut is written to the configuration, as the General pane does.
class HotkeyRecorderViewTest : public SettingsPaneFixture {
protected:
    // Adding field and recorder to the layout makes them children of window, so resetting window
    // destroys both; the recorder starts from the stored shortcut.
    HotkeyRecorderViewTest() {
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(field);
        layout->addWidget(recorder);
        recorder->setShortcut(config().plainTextHotkey);
        QObject::connect(recorder, &HotkeyRecorderView::shortcutRecorded,
                         [this](const HotkeyShortcut &shortcut) {
                             // Writing the store and then the recorder lets tests read the saved
                             // shortcut from config() and the new label from the recorder.
                             store->update([&](AppConfig &c) { c.plainTextHotkey = shortcut; });
                             recorder->setShortcut(shortcut);
                         });
        window->show();
        field->setFocus();
    }

    // Sends the press to the focused field, as the window system would; true when
    // it got there.
    bool press(const Press &p) {
        QKeyEvent override(QEvent::ShortcutOverride, p.key, p.modifiers, p.xKeyCode, 0, 0, p.text);
        QApplication::sendEvent(field, &override);
        QKeyEvent event(QEvent::KeyPress, p.key, p.modifiers, p.xKeyCode, 0, 0, p.text);
        const QString before = field->text();
        QApplication::sendEvent(field, &event);
        // A changed text means the field typed the key, so false means something else took the
        // press first.
        return field->text() != before;
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *field = new QLineEdit;
    HotkeyRecorderView *recorder = new HotkeyRecorderView(hotkey, workspace);
};

TEST_F(HotkeyRecorderViewTest, RecordingSuspendsTheHotkeyAndSwallowsEveryKeyPress) {
    ASSERT_EQ(carbon.registered, defaultRegistration);
    ASSERT_TRUE(press(plainK)) << "the field types while nothing records";
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Ctrl+Alt+Space"));

    recorder->click();
    EXPECT_TRUE(recorder->isRecording());
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Type a shortcut…"));
    EXPECT_TRUE(hotkey.isSuspended());
    EXPECT_EQ(carbon.registered, std::nullopt);

    // The beep count adds up across the cases, 1, 2 and then 3; a lone modifier leaves it at 3 and
    // the label as it was, and every case keeps the recording going with nothing registered.
    const struct {
        const char *what;
        Press press;
        int beeps;
        QString label;
    } refusals[] = {
        {"a plain letter beeps", plainK, 1, QStringLiteral("Add Ctrl, Alt or Super")},
        {"a plain F5 beeps", plainF5, 2, QStringLiteral("Add a modifier")},
        {"Shift alone on a letter beeps", shiftK, 3, QStringLiteral("Add Ctrl, Alt or Super")},
        {"a modifier alone does nothing", controlAlone, 3,
         QStringLiteral("Add Ctrl, Alt or Super")},
    };
    for (const auto &r : refusals) {
        EXPECT_FALSE(press(r.press)) << r.what << ": the field got the key";
        EXPECT_EQ(workspace.beeps(), r.beeps) << r.what;
        EXPECT_EQ(recorder->labelText(), r.label) << r.what;
        EXPECT_TRUE(recorder->isRecording()) << r.what;
        EXPECT_EQ(carbon.registered, std::nullopt) << r.what;
    }
    EXPECT_EQ(config().plainTextHotkey, HotkeyShortcut::defaultShortcut());
    // The next recording starts afresh.
    recorder->click();
    recorder->click();
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Type a shortcut…"));
}

// Ctrl+Alt+K is accepted: the recording ends, the store and label hold it, the suspension is
// lifted, and the new key is registered with the same modifier bits as the default, with no beep.
TEST_F(HotkeyRecorderViewTest, AModifiedKeyIsSavedAndRegisteredInPlaceOfTheOldOne) {
    recorder->click();
    EXPECT_FALSE(press(controlOptionK));

    EXPECT_FALSE(recorder->isRecording());
    EXPECT_EQ(config().plainTextHotkey, (HotkeyShortcut{40, {M::control, M::option}}));
    EXPECT_EQ(recorder->labelText(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_FALSE(hotkey.isSuspended());
    EXPECT_EQ(carbon.registered, (Registration{40, 0x1800}));
    EXPECT_EQ(workspace.beeps(), 0);
    EXPECT_TRUE(press(plainK)) << "keys reach the window again";
}

// Each ending starts from a shown, idle recorder, which is why show comes first: the last case
// hides it.
TEST_F(HotkeyRecorderViewTest, EveryOtherEndOfARecordingRegistersTheOldShortcutAgain) {
    const struct {
        const char *what;
        std::function<void()> end;
    } endings[] = {
        {"Esc", [this] { EXPECT_FALSE(press(escape)); }},
        {"Esc with a modifier", [this] { EXPECT_FALSE(press(controlEscape)); }},
        {"a second click", [this] { recorder->click(); }},
        {"another tab is chosen", [this] { recorder->hide(); }},
    };
    for (const auto &e : endings) {
        recorder->show();
        recorder->click();
        ASSERT_EQ(carbon.registered, std::nullopt) << e.what;
        e.end();
        EXPECT_FALSE(recorder->isRecording()) << e.what;
        EXPECT_EQ(carbon.registered, defaultRegistration) << e.what;
        EXPECT_EQ(config().plainTextHotkey, HotkeyShortcut::defaultShortcut()) << e.what;
    }
    // No pending save shows that no ending wrote the config, not even the old value.
    EXPECT_EQ(store->hasPendingSave(), false) << "nothing was written";
}

TEST_F(HotkeyRecorderViewTest, ThePaneGoingAwayMidRecordingRegistersTheHotkeyAgain) {
    recorder->click();
    ASSERT_EQ(carbon.registered, std::nullopt);
    // Destroying the window destroys the recorder mid-recording, and that teardown must lift the
    // suspension and register the hotkey again.
    window.reset();
    EXPECT_FALSE(hotkey.isSuspended());
    EXPECT_EQ(carbon.registered, defaultRegistration);
}

// While idle, switching the hotkey off disables and dims the button; during a recording it stays
// enabled at full opacity so the click that ends it still works, and is disabled after that click,
// with nothing registered because the config has the hotkey off.
TEST_F(HotkeyRecorderViewTest, TheSwitchOffDimsTheButtonButLetsARecordingEnd) {
    recorder->setHotkeyEnabled(false);
    EXPECT_FALSE(recorder->isEnabled());
    EXPECT_DOUBLE_EQ(recorder->shownOpacity(), 0.45);
    recorder->click();
    EXPECT_FALSE(recorder->isRecording());

    recorder->setHotkeyEnabled(true);
    recorder->click();
    store->update([](AppConfig &c) { c.plainTextHotkeyEnabled = false; });
    recorder->setHotkeyEnabled(false);
    EXPECT_TRUE(recorder->isEnabled());
    EXPECT_DOUBLE_EQ(recorder->shownOpacity(), 1.0);
    recorder->click();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_FALSE(recorder->isEnabled());
    EXPECT_EQ(carbon.registered, std::nullopt) << "switched off";
}

// The keyboard alone reaches the recorder: Tab stops at it, and Space, Return or Enter starts a
// recording as a click does.
TEST_F(HotkeyRecorderViewTest, TabReachesTheRecorderAndSpaceOrReturnStartsARecording) {
    // The window is made active so that QTest key clicks move the focus as real key presses do.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), recorder) << "Tab skips the recorder";
        QTest::keyClick(recorder, key);
        EXPECT_TRUE(recorder->isRecording()) << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(carbon.registered, std::nullopt);
        recorder->click();
        ASSERT_FALSE(recorder->isRecording());
    }

    // The same keys held with modifiers are a shortcut, such as the old global one, not a press.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
        // With Ctrl and Alt held, Space and Return must leave the recorder idle.
        QTest::keyClick(recorder, key, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_FALSE(recorder->isRecording()) << QKeySequence(key).toString().toStdString();
    }
}

// A screen reader hears the recorder as a control the keyboard reaches, and hears it unusable
// while the global hotkey is off, as it is drawn.
TEST_F(HotkeyRecorderViewTest, AScreenReaderHearsWhetherTheRecorderCanBeUsed) {
    // The same interface is read again after the hotkey is switched off, and must then report it
    // disabled and offer no press action.
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(recorder);
    EXPECT_TRUE(button->state().focusable);
    EXPECT_FALSE(button->state().disabled);
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));

    recorder->setHotkeyEnabled(false);
    EXPECT_TRUE(button->state().disabled);
    EXPECT_FALSE(button->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
}

} // namespace
