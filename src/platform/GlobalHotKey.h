#pragma once

#include <cstdint>
#include <functional>

// One system-wide hot key. The real one grabs the key on the X server; tests use a double.
class GlobalHotKey {
public:
    virtual ~GlobalHotKey() = default;

    // Replaces any earlier registration. `keyCode` is a macOS virtual key code (49 = Space),
    // `modifiers` a Carbon modifier mask (control 0x1000, option 0x0800, shift 0x0200, command
    // 0x0100). The callback runs later on the main thread, once per press (held keys do not
    // repeat). False when the key cannot be had, for example when another program holds it.
    virtual bool registerWithKeyCode(std::uint32_t keyCode, std::uint32_t modifiers,
                                     std::function<void()> callback) = 0;
    // Drops the registration and its callback.
    virtual void unregister() = 0;
};
