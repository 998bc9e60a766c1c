#include "model/HotkeyShortcut.h"
#include "model/CopyLinkControl.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using M = HotkeyModifier;

TEST(HotkeyShortcutValues, DisplayStringNamesTheModifiersInCanonicalOrderThenTheKey) {
    const struct {
        HotkeyShortcut shortcut;
        const char *shown;
    } cases[] = {
        {HotkeyShortcut::defaultShortcut(), "Ctrl+Alt+Space"},
        {{40, {M::command}}, "Super+K"},
        {{122, {M::shift}}, "Shift+F1"},
        {{83, {M::option, M::control}}, "Ctrl+Alt+Keypad 1"},
        {{40, {M::command, M::shift}}, "Shift+Super+K"},
        {{122, {}}, "F1"},
        {{49, {M::command, M::control, M::command}}, "Ctrl+Super+Space"},
        {{55, {M::option}}, "Alt+Key 55"},
        {{43, {M::control}}, "Ctrl+,"},
        {{69, {M::control}}, "Ctrl+Keypad +"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(test.shortcut.displayString().toStdString(), test.shown);
    }
}

TEST(HotkeyShortcutValues, DisplayStringOfEveryModifierSet) {
    // Each of the sixteen sets, written in a scrambled order with a repeat: the shown order and
    // spelling never depend on how the set was written.
    const struct {
        QList<M> modifiers;
        const char *shown;
    } cases[] = {
        {{}, "Space"},
        {{M::control}, "Ctrl+Space"},
        {{M::option}, "Alt+Space"},
        {{M::shift}, "Shift+Space"},
        {{M::command}, "Super+Space"},
        {{M::option, M::control}, "Ctrl+Alt+Space"},
        {{M::shift, M::control, M::shift}, "Ctrl+Shift+Space"},
        {{M::command, M::control}, "Ctrl+Super+Space"},
        {{M::shift, M::option}, "Alt+Shift+Space"},
        {{M::command, M::option, M::option}, "Alt+Super+Space"},
        {{M::command, M::shift}, "Shift+Super+Space"},
        {{M::shift, M::option, M::control}, "Ctrl+Alt+Shift+Space"},
        {{M::command, M::option, M::control}, "Ctrl+Alt+Super+Space"},
        {{M::command, M::shift, M::control}, "Ctrl+Shift+Super+Space"},
        {{M::command, M::shift, M::option}, "Alt+Shift+Super+Space"},
        {{M::command, M::shift, M::option, M::control, M::command}, "Ctrl+Alt+Shift+Super+Space"},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(HotkeyShortcut({49, test.modifiers}).displayString().toStdString(), test.shown);
    }
}

TEST(HotkeyShortcutValues, EveryKeyCodeIsShownByItsNameOnAPcKeyboard) {
    // The whole key table. The keys a PC keyboard labels otherwise than a Mac one at the same
    // place carry the PC label: 51 Backspace, 71 Num Lock, 114 Insert, 117 Delete.
    // clang-format off
    const std::map<int, const char *> names = {
        {0, "A"}, {1, "S"}, {2, "D"}, {3, "F"}, {4, "H"}, {5, "G"}, {6, "Z"}, {7, "X"}, {8, "C"},
        {9, "V"}, {11, "B"}, {12, "Q"}, {13, "W"}, {14, "E"}, {15, "R"}, {16, "Y"}, {17, "T"},
        {18, "1"}, {19, "2"}, {20, "3"}, {21, "4"}, {22, "6"}, {23, "5"}, {24, "="}, {25, "9"},
        {26, "7"}, {27, "-"}, {28, "8"}, {29, "0"}, {30, "]"}, {31, "O"}, {32, "U"}, {33, "["},
        {34, "I"}, {35, "P"}, {36, "Return"}, {37, "L"}, {38, "J"}, {39, "'"}, {40, "K"},
        {41, ";"}, {42, "\\"}, {43, ","}, {44, "/"}, {45, "N"}, {46, "M"}, {47, "."},
        {48, "Tab"}, {49, "Space"}, {50, "`"}, {51, "Backspace"}, {53, "Esc"},
        {114, "Insert"}, {115, "Home"}, {116, "Page Up"}, {117, "Delete"}, {119, "End"},
        {121, "Page Down"}, {123, "←"}, {124, "→"}, {125, "↓"}, {126, "↑"},
        {65, "Keypad ."}, {67, "Keypad *"}, {69, "Keypad +"}, {71, "Num Lock"}, {75, "Keypad /"},
        {76, "Keypad Enter"}, {78, "Keypad -"}, {81, "Keypad ="}, {82, "Keypad 0"},
        {83, "Keypad 1"}, {84, "Keypad 2"}, {85, "Keypad 3"}, {86, "Keypad 4"}, {87, "Keypad 5"},
        {88, "Keypad 6"}, {89, "Keypad 7"}, {91, "Keypad 8"}, {92, "Keypad 9"},
        {122, "F1"}, {120, "F2"}, {99, "F3"}, {118, "F4"}, {96, "F5"}, {97, "F6"}, {98, "F7"},
        {100, "F8"}, {101, "F9"}, {109, "F10"}, {103, "F11"}, {111, "F12"}, {105, "F13"},
        {107, "F14"}, {113, "F15"}, {106, "F16"}, {64, "F17"}, {79, "F18"}, {80, "F19"},
    };
    // clang-format on
    ASSERT_EQ(names.size(), 99u);
    for (int code = 0; code <= 130; ++code) {
        const auto named = names.find(code);
        const std::string name =
            named != names.end() ? named->second : "Key " + std::to_string(code);
        EXPECT_EQ(HotkeyShortcut::keyName(code).toStdString(), name) << code;
        EXPECT_EQ(HotkeyShortcut({std::uint16_t(code), {M::control, M::option}})
                      .displayString()
                      .toStdString(),
                  "Ctrl+Alt+" + name)
            << code;
    }
    EXPECT_EQ(HotkeyShortcut::keyName(200).toStdString(), "Key 200");
}

TEST(HotkeyModifierValues, NamesShownNamesAndMasks) {
    const struct {
        M modifier;
        const char *name;
        const char *shown;
        std::uint32_t carbon;
        std::uint64_t keyEvent;
    } cases[] = {
        {M::control, "control", "Ctrl", 0x1000, 0x40000},
        {M::option, "option", "Alt", 0x0800, 0x80000},
        {M::shift, "shift", "Shift", 0x0200, 0x20000},
        {M::command, "command", "Super", 0x0100, 0x100000},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(caseName(test.modifier).toStdString(), test.name);
        EXPECT_EQ(hotkeyModifierNamed(QString::fromLatin1(test.name)), test.modifier);
        EXPECT_EQ(shownName(test.modifier).toStdString(), test.shown);
        EXPECT_EQ(carbonMask(test.modifier), test.carbon);
        EXPECT_EQ(keyEventFlag(test.modifier), test.keyEvent);
    }
    EXPECT_EQ(hotkeyModifierNamed(QStringLiteral("Control")), std::nullopt);
    EXPECT_EQ(carbonMask(QList<M>{M::shift, M::command}), 0x0300u);
    EXPECT_EQ(carbonMask(QList<M>{M::control, M::option, M::shift, M::command}), 0x1B00u);
}

TEST(HotkeyModifierValues, NormalizedKeepsEachModifierOnceInCanonicalOrder) {
    EXPECT_EQ(normalized({M::command, M::control, M::command}), (QList<M>{M::control, M::command}));
    EXPECT_EQ(normalized({M::shift, M::option, M::command, M::control}),
              (QList<M>{M::control, M::option, M::shift, M::command}));
    EXPECT_EQ(normalized({}), QList<M>{});
}

TEST(CopyLinkControlValues, CopyShortcutNeedsCommandOrControlAndTheCKey) {
    const struct {
        QString characters;
        bool command;
        bool control;
        bool copies;
    } cases[] = {
        {QStringLiteral("c"), true, false, true},
        {QStringLiteral("C"), true, false, true},
        {QString(QChar(0x0003)), false, true, true},
        {QStringLiteral("c"), false, true, true},
        {QStringLiteral("c"), false, false, false},
        {QStringLiteral("v"), true, false, false},
        {QString(), true, true, false},
        {QStringLiteral("cc"), true, false, false},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(isCopyShortcut(test.characters, test.command, test.control), test.copies)
            << test.characters.toStdString() << test.command << test.control;
    }
}

TEST(CopyLinkControlValues, CaseNamesAreExact) {
    for (CopyLinkControl control :
         {CopyLinkControl::none, CopyLinkControl::centerButton, CopyLinkControl::wheelSlice}) {
        EXPECT_EQ(copyLinkControlNamed(caseName(control)), control);
    }
    EXPECT_EQ(caseName(CopyLinkControl::centerButton), QStringLiteral("centerButton"));
    EXPECT_EQ(copyLinkControlNamed(QStringLiteral("centerbutton")), std::nullopt);
}

} // namespace

TEST(HotkeyShortcutValues, AGlobalShortcutNeedsAModifierBesidesShiftOnAKeyThatTypes) {
    const struct {
        const char *what;
        HotkeyShortcut shortcut;
        bool leavesTypingAlone;
    } cases[] = {
        {"default", HotkeyShortcut::defaultShortcut(), true},
        {"no modifier", {40, {}}, false},
        {"shift on a letter", {40, {M::shift}}, false},
        {"shift on a digit", {18, {M::shift}}, false},
        {"shift on space", {49, {M::shift}}, false},
        {"shift on a keypad digit", {83, {M::shift}}, false},
        {"shift twice on a letter", {40, {M::shift, M::shift}}, false},
        {"shift on an arrow", {126, {M::shift}}, true},
        {"shift on F5", {96, {M::shift}}, true},
        {"shift on return", {36, {M::shift}}, true},
        {"shift on tab", {48, {M::shift}}, true},
        {"shift on keypad enter", {76, {M::shift}}, true},
        {"shift and control on a letter", {40, {M::shift, M::control}}, true},
        {"command on a letter", {40, {M::command}}, true},
    };
    for (const auto &test : cases)
        EXPECT_EQ(test.shortcut.leavesTypingAlone(), test.leavesTypingAlone) << test.what;
}
