#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// How the registered hot key reaches Vorlotap, for the settings to show.
struct HotKeyBinding {
    enum class Route { none, x11Grab, desktopPortal };

    Route route = Route::none;
    // The desktop's own text for the trigger its portal bound (such as "Ctrl+Alt+Space"): the
    // binding in force, which the user may have chosen in the desktop's dialog. Empty until the
    // desktop answered, and for an X11 grab.
    QString desktopTrigger;
    // An X11 grab on a Wayland session: the key reaches Vorlotap only while an X11 window has
    // the focus.
    bool onlyWhileX11WindowFocused = false;

    // What to tell the user when `onlyWhileX11WindowFocused`.
    static QString x11OnlyNotice() {
        return QStringLiteral(
            "The shortcut works only while an X11 window has the focus: this desktop offers no "
            "global shortcuts to applications. To use it in every window, add a custom shortcut "
            "in the desktop's keyboard settings that runs: sh -c 'wl-paste --primary | vorlotap "
            "--text'");
    }

    bool operator==(const HotKeyBinding &) const = default;
};

// Why the key is not bound after a registration asked for it.
enum class HotKeyFailure {
    none,                 // bound, being bound, or never asked for
    heldByAnotherProgram, // another program grabbed the same combination first
    unavailable,          // no display to grab on, or no key there at that place
};

// One system-wide hot key. The real one grabs the key on the X server or asks the desktop's
// portal for it; tests use a double.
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

    // How the key is bound now.
    virtual HotKeyBinding binding() const { return {}; }
    // Why the last registration left the key unbound; none while it is bound.
    virtual HotKeyFailure failure() const { return HotKeyFailure::none; }
    // `changed` runs on the main thread whenever binding() or failure() changes (also when a
    // desktop answers later); empty stops it.
    virtual void setOnBindingChanged(std::function<void()> changed) { (void)changed; }
};
