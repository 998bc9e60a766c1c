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

// A global shortcut: a macOS virtual key code (49 = Space) plus normalised modifiers.
struct HotkeyShortcut {
    std::uint16_t keyCode = 49;
    QList<HotkeyModifier> modifiers{HotkeyModifier::control, HotkeyModifier::option};

    static HotkeyShortcut defaultShortcut() { return {}; }
    QString displayString() const; // such as ⌃⌥Space

    bool operator==(const HotkeyShortcut &) const = default;
};
