/*
 * Checks how Qt key presses become VirtualKeyEvent values: a key code, modifier flags and, where a
 * key types text, its characters. The parameterized cases build a QKeyEvent with no native codes
 * and compare the whole converted value. The by-place test adds an X key code as the native scan
 * code and checks that the key code then follows the key's position, falling back to the Qt key
 * when the native code is zero or unknown, while the modifier flags match the plain conversion.
 */
#include "platform/VirtualKeyEvent.h"

#include "support/ParamNames.h"
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text; // what Qt types for the press
    // Written as code, flags and optional characters, in that order, in the brace lists below.
    VirtualKeyEvent expected;
};

using Key = VirtualKeyEvent;

class VirtualKeyEventTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(VirtualKeyEventTest, ReadsTheCodeFlagsAndCharactersOfAQtKeyPress) {
    const KeyCase &c = GetParam();
    // No native scan code is set, so only the Qt key, modifiers and text are available.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(VirtualKeyEvent::fromQKeyEvent(event), c.expected) << c.name;
}

const auto none = Qt::NoModifier;

// Return, Tab and Escape give no characters although Qt types text for them, while Space keeps "
// ". The three C presses share code 8 whatever the modifier, and Control still gives "c" rather
// than the control character. "!" gets 18, the same code as "1", and a Cyrillic letter has no code
// but keeps its character.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKeyEventTest,
    ::testing::Values(
        KeyCase{"return", Qt::Key_Return, none, "\r", {Key::returnKey, 0, std::nullopt}},
        KeyCase{"keypad enter",
                Qt::Key_Enter,
                Qt::KeypadModifier,
                "\r",
                {Key::keypadEnter, Key::numericPadFlag, std::nullopt}},
        KeyCase{"space", Qt::Key_Space, none, " ", {Key::space, 0, " "}},
        KeyCase{"tab", Qt::Key_Tab, none, "\t", {Key::tab, 0, std::nullopt}},
        // Shift-Tab is Tab with Shift, even when Qt reports no Shift for it.
        KeyCase{"backtab", Qt::Key_Backtab, none, "", {Key::tab, Key::shiftFlag, std::nullopt}},
        KeyCase{"escape", Qt::Key_Escape, none, "\x1b", {Key::escape, 0, std::nullopt}},
        KeyCase{"left", Qt::Key_Left, none, "", {Key::leftArrow, 0, std::nullopt}},
        KeyCase{"right", Qt::Key_Right, none, "", {Key::rightArrow, 0, std::nullopt}},
        KeyCase{"down", Qt::Key_Down, none, "", {Key::downArrow, 0, std::nullopt}},
        KeyCase{"up", Qt::Key_Up, none, "", {Key::upArrow, 0, std::nullopt}},
        // Super is Command; Control types a control character, the key still gives "c".
        KeyCase{"super c", Qt::Key_C, Qt::MetaModifier, "c", {8, Key::commandFlag, "c"}},
        KeyCase{"control c", Qt::Key_C, Qt::ControlModifier, "\x03", {8, Key::controlFlag, "c"}},
        KeyCase{"shift c", Qt::Key_C, Qt::ShiftModifier, "C", {8, Key::shiftFlag, "C"}},
        KeyCase{"super period", Qt::Key_Period, Qt::MetaModifier, ".", {47, Key::commandFlag, "."}},
        KeyCase{"alt 1", Qt::Key_1, Qt::AltModifier, "1", {18, Key::optionFlag, "1"}},
        KeyCase{"digit 0", Qt::Key_0, none, "0", {29, 0, "0"}},
        KeyCase{"keypad 2", Qt::Key_2, Qt::KeypadModifier, "2", {84, Key::numericPadFlag, "2"}},
        KeyCase{
            "shifted symbol", Qt::Key_Exclam, Qt::ShiftModifier, "!", {18, Key::shiftFlag, "!"}},
        KeyCase{"letter of another script",
                0x0436,
                none,
                QString(QChar(0x0436)),
                {Key::unknown, 0, QString(QChar(0x0436))}},
        KeyCase{"function key", Qt::Key_F5, none, "", {96, 0, std::nullopt}},
        KeyCase{"key without a code", Qt::Key_VolumeUp, none, "", {Key::unknown, 0, std::nullopt}}),
    NamedCases());

// Native code 24 becomes 12 whatever Qt reports as the key, so a shortcut follows the key's place
// rather than what the layout types there. Native code 0 and 255 both fall back to the Qt key, K,
// giving 40.
TEST(VirtualKeyEventByPlace, NamesTheKeyByItsPlaceWhenQtReportsTheXKeyCode) {
    const struct {
        const char *what;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 nativeScanCode;
        std::uint16_t keyCode;
    } cases[] = {
        // On a French layout the key in Q's place types "a": the grab watches Q's place.
        {"a typed in Q's place", Qt::Key_A, Qt::ControlModifier, 24, 12},
        {"a Cyrillic letter in K's place", 0x043B, Qt::ControlModifier | Qt::AltModifier, 45, 40},
        {"space", Qt::Key_Space, Qt::AltModifier, 65, 49},
        {"no native code: the Qt key", Qt::Key_K, Qt::ControlModifier, 0, 40},
        {"a place the table lacks: the Qt key", Qt::Key_K, Qt::ControlModifier, 255, 40},
    };
    for (const auto &c : cases) {
        // The two zeros are the native virtual key and native modifiers, left unset.
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.nativeScanCode, 0, 0);
        const VirtualKeyEvent press = VirtualKeyEvent::fromQKeyEventByPlace(event);
        EXPECT_EQ(press.keyCode, c.keyCode) << c.what;
        // Finding the key by place must not change how the modifiers are read.
        EXPECT_EQ(press.modifierFlags, VirtualKeyEvent::fromQKeyEvent(event).modifierFlags)
            << c.what;
    }
}

} // namespace
