#pragma once

#include "platform/GlobalHotKey.h"

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

struct _XDisplay;
union _XEvent;
class QSocketNotifier;
class X11UserTime;

// The global hot key on X11: the key is grabbed on the root window through a connection of our
// own, once for each combination of Caps Lock and Num Lock, so that the locks do not matter. A
// grab another program already holds makes the registration fail. A press fires once, when its
// key is released: the grab holds the keyboard until then.
class CorvelCarbonHotKey : public GlobalHotKey {
public:
    // The hot key's identity: signature "VTAP", identifier 1.
    struct HotKeyID {
        std::uint32_t signature = 0;
        std::uint32_t id = 0;
        bool operator==(const HotKeyID &) const = default;
    };
    static constexpr std::uint32_t signatureVTAP = 0x56544150; // 'V' 'T' 'A' 'P'
    static constexpr int handled = 0;
    static constexpr int eventNotHandled = -9874;

    // `displayName` empty: the display Qt uses, else $DISPLAY. Each press is told to `userTime`.
    explicit CorvelCarbonHotKey(QByteArray displayName = {}, X11UserTime *userTime = nullptr);
    ~CorvelCarbonHotKey() override;
    CorvelCarbonHotKey(const CorvelCarbonHotKey &) = delete;
    CorvelCarbonHotKey &operator=(const CorvelCarbonHotKey &) = delete;

    bool registerWithKeyCode(std::uint32_t keyCode, std::uint32_t modifiers,
                             std::function<void()> callback) override;
    void unregister() override;
    HotKeyBinding binding() const override;
    HotKeyFailure failure() const override { return failure_; }

    HotKeyID hotKeyID() const { return hotKeyID_; }
    bool isRegistered() const { return grabbedKeycode_ != 0; }
    // A press of a hot key: handled when it is ours (the callback then runs later on the main
    // thread, if one is set), else left to others.
    int handleHotKeyEvent(std::optional<HotKeyID> pressed);

private:
    bool installEventHandler();
    unsigned int numLockMask() const;
    bool grab(unsigned int keycode, unsigned int modifiers);
    void ungrab();
    void readEvents();
    void handle(_XEvent &event);

    const HotKeyID hotKeyID_{signatureVTAP, 1};
    QByteArray displayName_;
    X11UserTime *userTime_;
    _XDisplay *display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    QObject callbackContext_; // pending callbacks die with the wrapper
    std::function<void()> callback_;
    HotKeyFailure failure_ = HotKeyFailure::none;
    unsigned int grabbedKeycode_ = 0;
    unsigned int grabbedModifiers_ = 0;
    bool keyDown_ = false;
    // The last combination another program was found holding, until a grab succeeds.
    std::optional<std::pair<unsigned int, unsigned int>> refusedGrab_;
};
