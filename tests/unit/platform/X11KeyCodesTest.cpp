#include "platform/X11KeyCodes.h"

#include <gtest/gtest.h>

TEST(X11KeyCodes, FindsEachKeyByItsPlaceOnTheKeyboard) {
    // Virtual key codes and the X key codes of the same keys on a standard (evdev) server.
    const std::pair<std::uint16_t, std::uint8_t> places[] = {
        {0, 38},    // A
        {12, 24},   // Q
        {18, 10},   // 1
        {36, 36},   // Return
        {48, 23},   // Tab
        {49, 65},   // Space
        {50, 49},   // `
        {51, 22},   // Delete (Backspace)
        {53, 9},    // Esc
        {76, 104},  // Keypad Enter
        {122, 67},  // F1
        {111, 96},  // F12
        {123, 113}, // Left
        {126, 111}, // Up
        {117, 119}, // Forward Delete
    };
    for (const auto &[virtualKey, keycode] : places) {
        EXPECT_EQ(X11KeyCodes::keycodeForVirtualKey(virtualKey), keycode) << virtualKey;
        EXPECT_EQ(X11KeyCodes::virtualKeyForKeycode(keycode), virtualKey) << virtualKey;
    }
}

TEST(X11KeyCodes, EveryKnownKeyMapsBackToItself) {
    int known = 0;
    for (std::uint16_t virtualKey = 0; virtualKey < 256; ++virtualKey) {
        const std::optional<std::uint8_t> keycode = X11KeyCodes::keycodeForVirtualKey(virtualKey);
        if (!keycode)
            continue;
        ++known;
        EXPECT_EQ(X11KeyCodes::virtualKeyForKeycode(*keycode), virtualKey) << virtualKey;
    }
    EXPECT_GE(known, 99);                                // every key the shortcut display can name
    EXPECT_FALSE(X11KeyCodes::keycodeForVirtualKey(63)); // Fn has no X key
}

TEST(X11KeyCodes, MapsCarbonModifiersToXModifiers) {
    const std::pair<std::uint32_t, unsigned int> masks[] = {
        {0x1000, 1u << 2}, // control -> Control
        {0x0800, 1u << 3}, // option -> Mod1 (Alt)
        {0x0200, 1u << 0}, // shift -> Shift
        {0x0100, 1u << 6}, // command -> Mod4 (Super)
        {0x1B00, (1u << 2) | (1u << 3) | 1u | (1u << 6)},
        {0, 0},
    };
    for (const auto &[carbon, x] : masks)
        EXPECT_EQ(X11KeyCodes::modifierMaskForCarbon(carbon), x) << carbon;
}
