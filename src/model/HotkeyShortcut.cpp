#include "model/HotkeyShortcut.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array allModifiers{HotkeyModifier::control, HotkeyModifier::option,
                                  HotkeyModifier::shift, HotkeyModifier::command};

QHash<int, QString> buildKeyNames() {
    // US-layout key positions, as the virtual key codes number them. Where a PC keyboard labels
    // the key at a place otherwise than a Mac one (Backspace, Insert, Delete, Num Lock), the PC
    // label is the name: that is the key the user presses here.
    // clang-format off
    static const std::pair<int, const char16_t *> names[] = {
        {0, u"A"}, {1, u"S"}, {2, u"D"}, {3, u"F"}, {4, u"H"}, {5, u"G"}, {6, u"Z"}, {7, u"X"},
        {8, u"C"}, {9, u"V"}, {11, u"B"}, {12, u"Q"}, {13, u"W"}, {14, u"E"}, {15, u"R"},
        {16, u"Y"}, {17, u"T"}, {18, u"1"}, {19, u"2"}, {20, u"3"}, {21, u"4"}, {22, u"6"},
        {23, u"5"}, {24, u"="}, {25, u"9"}, {26, u"7"}, {27, u"-"}, {28, u"8"}, {29, u"0"},
        {30, u"]"}, {31, u"O"}, {32, u"U"}, {33, u"["}, {34, u"I"}, {35, u"P"}, {36, u"Return"},
        {37, u"L"}, {38, u"J"}, {39, u"'"}, {40, u"K"}, {41, u";"}, {42, u"\\"}, {43, u","},
        {44, u"/"}, {45, u"N"}, {46, u"M"}, {47, u"."}, {48, u"Tab"}, {49, u"Space"}, {50, u"`"},
        {51, u"Backspace"}, {53, u"Esc"},
        {114, u"Insert"}, {115, u"Home"}, {116, u"Page Up"}, {117, u"Delete"},
        {119, u"End"}, {121, u"Page Down"},
        {123, u"\u2190"}, {124, u"\u2192"}, {125, u"\u2193"}, {126, u"\u2191"},
        {65, u"Keypad ."}, {67, u"Keypad *"}, {69, u"Keypad +"}, {71, u"Num Lock"},
        {75, u"Keypad /"}, {76, u"Keypad Enter"}, {78, u"Keypad -"}, {81, u"Keypad ="},
        {82, u"Keypad 0"}, {83, u"Keypad 1"}, {84, u"Keypad 2"}, {85, u"Keypad 3"},
        {86, u"Keypad 4"}, {87, u"Keypad 5"}, {88, u"Keypad 6"}, {89, u"Keypad 7"},
        {91, u"Keypad 8"}, {92, u"Keypad 9"},
        {122, u"F1"}, {120, u"F2"}, {99, u"F3"}, {118, u"F4"}, {96, u"F5"}, {97, u"F6"},
        {98, u"F7"}, {100, u"F8"}, {101, u"F9"}, {109, u"F10"}, {103, u"F11"}, {111, u"F12"},
        {105, u"F13"}, {107, u"F14"}, {113, u"F15"}, {106, u"F16"}, {64, u"F17"}, {79, u"F18"},
        {80, u"F19"},
    };
    // clang-format on
    QHash<int, QString> table;
    for (const auto &[code, name] : names) {
        table.insert(code, QString::fromUtf16(name));
    }
    return table;
}

} // namespace

QString caseName(HotkeyModifier modifier) {
    switch (modifier) {
    case HotkeyModifier::control:
        return QStringLiteral("control");
    case HotkeyModifier::option:
        return QStringLiteral("option");
    case HotkeyModifier::shift:
        return QStringLiteral("shift");
    case HotkeyModifier::command:
        return QStringLiteral("command");
    }
    return {};
}

std::optional<HotkeyModifier> hotkeyModifierNamed(const QString &name) {
    for (HotkeyModifier modifier : allModifiers) {
        if (caseName(modifier) == name) {
            return modifier;
        }
    }
    return std::nullopt;
}

QList<HotkeyModifier> normalized(const QList<HotkeyModifier> &modifiers) {
    QList<HotkeyModifier> result;
    for (HotkeyModifier modifier : allModifiers) {
        if (modifiers.contains(modifier)) {
            result.append(modifier);
        }
    }
    return result;
}

QString shownName(HotkeyModifier modifier) {
    switch (modifier) {
    case HotkeyModifier::control:
        return QStringLiteral("Ctrl");
    case HotkeyModifier::option:
        return QStringLiteral("Alt");
    case HotkeyModifier::shift:
        return QStringLiteral("Shift");
    case HotkeyModifier::command:
        return QStringLiteral("Super");
    }
    return {};
}

std::uint32_t carbonMask(HotkeyModifier modifier) {
    switch (modifier) {
    case HotkeyModifier::control:
        return 0x1000;
    case HotkeyModifier::option:
        return 0x0800;
    case HotkeyModifier::shift:
        return 0x0200;
    case HotkeyModifier::command:
        return 0x0100;
    }
    return 0;
}

std::uint32_t carbonMask(const QList<HotkeyModifier> &modifiers) {
    std::uint32_t mask = 0;
    for (HotkeyModifier modifier : modifiers) {
        mask |= carbonMask(modifier);
    }
    return mask;
}

std::uint64_t keyEventFlag(HotkeyModifier modifier) {
    switch (modifier) {
    case HotkeyModifier::control:
        return 0x40000;
    case HotkeyModifier::option:
        return 0x80000;
    case HotkeyModifier::shift:
        return 0x20000;
    case HotkeyModifier::command:
        return 0x100000;
    }
    return 0;
}

QString HotkeyShortcut::keyName(int keyCode) {
    static const QHash<int, QString> names = buildKeyNames();
    const auto found = names.constFind(keyCode);
    if (found != names.constEnd()) {
        return *found;
    }
    return QStringLiteral("Key %1").arg(keyCode);
}

QString HotkeyShortcut::displayString() const {
    QStringList parts;
    for (HotkeyModifier modifier : normalized(modifiers))
        parts.append(shownName(modifier));
    parts.append(keyName(keyCode));
    return parts.join(u'+');
}

bool HotkeyShortcut::typesCharacter(int keyCode) {
    // The main block's character keys (everything up to "`" except Return and Tab), and the
    // keypad's digits and operators (not Clear and Enter).
    static constexpr int keypadCharacters[] = {65, 67, 69, 75, 78, 81, 82, 83,
                                               84, 85, 86, 87, 88, 89, 91, 92};
    if (keyCode >= 0 && keyCode <= 50)
        return keyCode != 36 && keyCode != 48;
    return std::find(std::begin(keypadCharacters), std::end(keypadCharacters), keyCode) !=
           std::end(keypadCharacters);
}

bool HotkeyShortcut::leavesTypingAlone() const {
    const QList<HotkeyModifier> held = normalized(modifiers);
    if (held.isEmpty())
        return false;
    return !(held == QList<HotkeyModifier>{HotkeyModifier::shift} && typesCharacter(keyCode));
}
