#include "picker/PickerKeyCommand.h"

#include "support/ParamNames.h"

#include <gtest/gtest.h>

namespace {

using Command = PickerKeyCommand;
using Key = VirtualKeyEvent;

constexpr std::uint32_t command = Key::commandFlag;
constexpr std::uint32_t control = Key::controlFlag;
constexpr std::uint32_t shift = Key::shiftFlag;
constexpr std::uint32_t option = Key::optionFlag;
constexpr std::uint16_t letterC = 8;
constexpr std::uint16_t letterX = 7;
constexpr std::uint16_t period = 47;
constexpr std::uint16_t digit1 = 18;
constexpr std::uint16_t digit3 = 20;
constexpr std::uint16_t digit5 = 23;
constexpr std::uint16_t digit0 = 29;
constexpr std::uint16_t keypad2 = 84;

struct KeyCase {
    const char *name;
    Key key;
    int sliceCount;
    std::optional<int> highlighted;
    Command expected;
};

Key key(std::uint16_t code, std::uint32_t flags = 0, std::optional<QString> characters = {}) {
    return {code, flags, characters};
}

class PickerKeyCommandTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PickerKeyCommandTest, MapsThePressToItsCommand) {
    const KeyCase &c = GetParam();
    EXPECT_EQ(Command::forKey(c.key, PickerLayout(c.sliceCount, 1.0), c.highlighted), c.expected)
        << c.name;
}

const QString c = QStringLiteral("c");

INSTANTIATE_TEST_SUITE_P(
    Keys, PickerKeyCommandTest,
    ::testing::Values(
        // Copy works with Command or Control, also the control character Qt types for ⌃C.
        KeyCase{"command c", key(letterC, command, c), 3, {}, Command::copy()},
        KeyCase{"control c", key(letterC, control, c), 3, {}, Command::copy()},
        KeyCase{"control c as control character",
                key(letterC, control, QString(QChar(3))),
                3,
                {},
                Command::copy()},
        KeyCase{"shift command c",
                key(letterC, command | shift, QStringLiteral("C")),
                3,
                {},
                Command::copy()},
        KeyCase{"plain c", key(letterC, 0, c), 3, {}, Command::none()},
        KeyCase{"option c", key(letterC, option, c), 3, {}, Command::none()},
        // Command and anything else but "." does nothing.
        KeyCase{
            "command period", key(period, command, QStringLiteral(".")), 3, {}, Command::cancel()},
        KeyCase{"command escape", key(Key::escape, command), 3, {}, Command::none()},
        KeyCase{"command 1", key(digit1, command, QStringLiteral("1")), 3, {}, Command::none()},
        KeyCase{"command x", key(letterX, command, QStringLiteral("x")), 3, {}, Command::none()},
        KeyCase{"command return", key(Key::returnKey, command), 3, 1, Command::none()},
        KeyCase{"escape", key(Key::escape), 3, {}, Command::cancel()},
        KeyCase{"control escape", key(Key::escape, control), 3, {}, Command::cancel()},
        KeyCase{"plain period", key(period, 0, QStringLiteral(".")), 3, {}, Command::none()},
        // Return, Space and keypad Enter open the highlight, also with Control.
        KeyCase{"return", key(Key::returnKey), 3, 2, Command::select(2)},
        KeyCase{"space", key(Key::space, 0, QStringLiteral(" ")), 3, 0, Command::select(0)},
        KeyCase{"keypad enter", key(Key::keypadEnter), 3, 1, Command::select(1)},
        KeyCase{"control return", key(Key::returnKey, control), 3, 1, Command::select(1)},
        KeyCase{"return without highlight", key(Key::returnKey), 3, {}, Command::none()},
        // Tab moves forwards and wraps; Shift-Tab backwards.
        KeyCase{"tab from nothing", key(Key::tab), 4, {}, Command::highlight(0)},
        KeyCase{"tab", key(Key::tab), 4, 1, Command::highlight(2)},
        KeyCase{"tab wraps", key(Key::tab), 4, 3, Command::highlight(0)},
        KeyCase{"shift tab from nothing", key(Key::tab, shift), 4, {}, Command::highlight(3)},
        KeyCase{"shift tab", key(Key::tab, shift), 4, 3, Command::highlight(2)},
        KeyCase{"shift tab wraps", key(Key::tab, shift), 4, 0, Command::highlight(3)},
        KeyCase{"shift tab with two slices", key(Key::tab, shift), 2, {}, Command::highlight(1)},
        KeyCase{"tab with one slice", key(Key::tab), 1, 0, Command::highlight(0)},
        KeyCase{"shift tab with one slice", key(Key::tab, shift), 1, {}, Command::highlight(0)},
        KeyCase{"tab without slices", key(Key::tab), 0, {}, Command::none()},
        // Arrows go to the slice in their direction.
        KeyCase{"up of five", key(Key::upArrow), 5, {}, Command::highlight(0)},
        KeyCase{"right of five", key(Key::rightArrow), 5, {}, Command::highlight(1)},
        KeyCase{"down of five", key(Key::downArrow), 5, 0, Command::highlight(3)},
        KeyCase{"left of five", key(Key::leftArrow), 5, {}, Command::highlight(4)},
        KeyCase{"arrow without slices", key(Key::upArrow), 0, {}, Command::none()},
        // Digits open their slice at once, whatever is highlighted and with Option held.
        KeyCase{"digit 3", key(digit3, 0, QStringLiteral("3")), 3, 0, Command::select(2)},
        KeyCase{"digit 5 of three", key(digit5, 0, QStringLiteral("5")), 3, {}, Command::none()},
        KeyCase{"option 1", key(digit1, option, QStringLiteral("1")), 3, {}, Command::select(0)},
        KeyCase{"digit 0 is the tenth",
                key(digit0, 0, QStringLiteral("0")),
                10,
                {},
                Command::select(9)},
        KeyCase{"keypad digit",
                key(keypad2, Key::numericPadFlag, QStringLiteral("2")),
                3,
                {},
                Command::select(1)},
        KeyCase{"letter", key(letterX, 0, QStringLiteral("x")), 3, 1, Command::none()},
        KeyCase{"key without characters", key(Key::unknown), 3, 1, Command::none()},
        KeyCase{"empty characters", key(Key::unknown, 0, QString()), 3, 1, Command::none()}),
    NamedCases());

} // namespace
