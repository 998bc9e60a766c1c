#pragma once

#include "platform/GlobalHotKey.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>
#include <memory>

class PortalGlobalShortcuts;

// The plain-text hotkey on this desktop. On a Wayland session whose desktop portal offers global
// shortcuts, the desktop binds it and reports its presses in every window. Elsewhere, or when
// the portal does not bind it, the key is grabbed on X11; on a Wayland session that grab sees the
// key only while an X11 window has the focus, which the log says once.
class DesktopGlobalHotKey : public QObject, public GlobalHotKey {
    Q_OBJECT
public:
    // The keysym name of the key at a macOS virtual key code's place ("space"), empty if unknown.
    using KeysymName = std::function<QString(std::uint16_t virtualKeyCode)>;

    // `x11` is the grab to fall back on. The portal is asked for on `portalBus` only on a Wayland
    // session; until it answers, a registration waits.
    DesktopGlobalHotKey(GlobalHotKey &x11, bool waylandSession, QDBusConnection portalBus,
                        KeysymName keysymName = &DesktopGlobalHotKey::keysymOnX11,
                        QObject *parent = nullptr);
    ~DesktopGlobalHotKey() override;

    // True at once while the portal is asked or binds; a refusal falls back to the X11 grab.
    bool registerWithKeyCode(std::uint32_t keyCode, std::uint32_t modifiers,
                             std::function<void()> callback) override;
    void unregister() override;
    HotKeyBinding binding() const override;
    HotKeyFailure failure() const override;
    void setOnBindingChanged(std::function<void()> changed) override;

    // Reads the keysym from the keyboard map of the X server Qt uses.
    static QString keysymOnX11(std::uint16_t virtualKeyCode);

private:
    enum class Backend { askingPortal, portal, x11 };

    void usePortal(bool offered);
    void fallBackToX11(bool portalWasAsked);
    bool registerNow();
    void pressed();
    void publish();

    GlobalHotKey &x11_;
    const bool waylandSession_;
    KeysymName keysymName_;
    Backend backend_;
    std::unique_ptr<PortalGlobalShortcuts> portal_;
    std::uint32_t keyCode_ = 0;
    std::uint32_t modifiers_ = 0;
    std::function<void()> callback_; // set while registered
    bool x11Registered_ = false;
    bool portalRefused_ = false;
    bool noticeGiven_ = false; // the log says it once, at the first X11 grab on Wayland
    HotKeyBinding published_;
    HotKeyFailure publishedFailure_ = HotKeyFailure::none;
    std::function<void()> onBindingChanged_;
};
