#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QKeyEvent;

// A key press in the terms the configuration and the picker use: the macOS virtual key code
// (the key's place on a US keyboard, 49 = Space), the macOS modifier flag word and the characters
// the key gives with no modifier other than Shift. Super stands for Command, Alt for Option.
struct VirtualKeyEvent {
    // Virtual key codes with a meaning of their own (letters and digits are found by character).
    enum KeyCode : std::uint16_t {
        returnKey = 36,
        tab = 48,
        space = 49,
        escape = 53,
        keypadEnter = 76,
        leftArrow = 123,
        rightArrow = 124,
        downArrow = 125,
        upArrow = 126,
        // Keys that have no virtual key code.
        unknown = 0xFFFF,
    };
    enum ModifierFlag : std::uint32_t {
        shiftFlag = 0x20000,
        controlFlag = 0x40000,
        optionFlag = 0x80000,
        commandFlag = 0x100000,
        numericPadFlag = 0x200000,
    };

    std::uint16_t keyCode = unknown;
    std::uint32_t modifierFlags = 0;
    std::optional<QString> characters;
    bool isAutoRepeat = false; // a repeat of a key held down

    bool has(ModifierFlag flag) const { return (modifierFlags & flag) != 0; }

    static VirtualKeyEvent fromQKeyEvent(const QKeyEvent &event);
    // The same press with the key code of the key's place: the X key code that Qt reports as the
    // native scan code (under X11 and Wayland alike), read through the table the global grab
    // uses, so a shortcut recorded on any layout is the key the grab watches. Without such a
    // code (or for a key the table lacks) the code of the Qt key, as fromQKeyEvent() gives it.
    static VirtualKeyEvent fromQKeyEventByPlace(const QKeyEvent &event);

    bool operator==(const VirtualKeyEvent &) const = default;
};
