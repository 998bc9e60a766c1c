#pragma once

#include <cstdint>
#include <optional>

// The configuration keeps macOS virtual key codes, which name a key by its place on the keyboard.
// On X11 the same place is an evdev key code plus 8 (the X server's key code for that key).
namespace X11KeyCodes {

std::optional<std::uint8_t> keycodeForVirtualKey(std::uint16_t virtualKeyCode);
std::optional<std::uint16_t> virtualKeyForKeycode(std::uint8_t keycode);

// X modifier bits for a Carbon modifier mask: control -> Control, option -> Mod1 (Alt),
// shift -> Shift, command -> Mod4 (Super).
unsigned int modifierMaskForCarbon(std::uint32_t carbonMask);

} // namespace X11KeyCodes
