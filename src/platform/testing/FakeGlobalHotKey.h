#pragma once

#include "platform/GlobalHotKey.h"

#include <QList>
#include <optional>

// Records registrations; the test presses the key or makes it taken by another program.
class FakeGlobalHotKey : public GlobalHotKey {
public:
    struct Registration {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        bool operator==(const Registration &) const = default;
    };

    bool heldByAnotherProgram = false;
    bool unavailable = false;               // no display, or no key at the code's place
    QList<Registration> attempts;           // every registration asked for, in order
    std::optional<Registration> registered; // the one in force

    bool registerWithKeyCode(std::uint32_t keyCode, std::uint32_t modifiers,
                             std::function<void()> callback) override {
        unregister();
        attempts.append({keyCode, modifiers});
        if (unavailable || heldByAnotherProgram) {
            failure_ =
                unavailable ? HotKeyFailure::unavailable : HotKeyFailure::heldByAnotherProgram;
            return false;
        }
        registered = Registration{keyCode, modifiers};
        callback_ = std::move(callback);
        return true;
    }
    void unregister() override {
        registered.reset();
        callback_ = {};
        failure_ = HotKeyFailure::none;
    }

    HotKeyBinding binding() const override { return binding_; }
    HotKeyFailure failure() const override { return failure_; }
    void setOnBindingChanged(std::function<void()> changed) override {
        onBindingChanged_ = std::move(changed);
    }
    // The desktop reports how the key is bound now.
    void setBinding(const HotKeyBinding &binding) {
        binding_ = binding;
        if (onBindingChanged_)
            onBindingChanged_();
    }

    // The user presses the registered shortcut; nothing happens when none is registered.
    void press() {
        if (callback_)
            callback_();
    }

private:
    std::function<void()> callback_;
    HotKeyBinding binding_;
    HotKeyFailure failure_ = HotKeyFailure::none;
    std::function<void()> onBindingChanged_;
};
