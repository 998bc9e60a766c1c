#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// Held modifier keys of a shortcut, in canonical order.
enum class HotkeyModifier { control, option, shift, command };

QString caseName(HotkeyModifier modifier);
std::optional<HotkeyModifier> hotkeyModifierNamed(const QString &name); // exact case names only

// Each modifier that occurs, once, in canonical order.
QList<HotkeyModifier> normalized(const QList<HotkeyModifier> &modifiers);

// The modifier as Linux desktops name it on a key: Ctrl, Alt, Shift, Super.
QString shownName(HotkeyModifier modifier);
// The Carbon Event Manager modifier bit, and the bits of several modifiers combined.
std::uint32_t carbonMask(HotkeyModifier modifier);
std::uint32_t carbonMask(const QList<HotkeyModifier> &modifiers);
// The key-event modifier-flag bit, as a recorded key press reports it.
std::uint64_t keyEventFlag(HotkeyModifier modifier);

// A global shortcut: a macOS virtual key code (49 = Space) plus normalised modifiers.
struct HotkeyShortcut {
    std::uint16_t keyCode = 49;
    QList<HotkeyModifier> modifiers{HotkeyModifier::control, HotkeyModifier::option};

    static HotkeyShortcut defaultShortcut() { return {}; }
    // The name of the key at a key code's place on a US-layout PC keyboard, or "Key " and the
    // code for keys without a name.
    static QString keyName(int keyCode);
    // Whether the key types a character (letters, digits, punctuation, Space, the keypad's).
    static bool typesCharacter(int keyCode);
    // As desktops show a shortcut: the modifiers in canonical order, then the key, joined by "+",
    // such as Ctrl+Alt+Space.
    QString displayString() const;

    // Whether a global grab of the shortcut leaves typing alone: it needs a modifier, and Shift
    // alone on a key that types would take that key's capital or symbol from every application.
    bool leavesTypingAlone() const;
    bool operator==(const HotkeyShortcut &) const = default;
};
