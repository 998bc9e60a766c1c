#pragma once

#include "platform/GlobalHotKey.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>

class LiveConfig;
class PickerPresenter;
class SelectionReader;
class URLEventHandler;

// Owns the global plain-text hotkey: registers the configured shortcut, again after every
// configuration change, stands aside while the shortcut recorder records, and turns a press into
// the selected text's first link.
class PlainTextHotkeyMonitor : public QObject {
    Q_OBJECT
public:
    // Whether the hotkey works now, and if not, why.
    enum class Status {
        off,                  // switched off in the configuration, not started, or stopped
        suspended,            // the shortcut recorder is recording
        active,               // registered (or being bound by the desktop)
        needsModifier,        // the shortcut has no modifier
        shiftOnTypingKey,     // Shift alone on a key that types: refused on purpose
        heldByAnotherProgram, // another program grabbed the combination first
        notBound,             // the key could not be had for another reason; the log says which
    };

    // While another program holds the shortcut (an earlier Vorlotap that has not quite gone, say),
    // it is tried again this often, quietly, until it is free.
    static constexpr int heldKeyRetryMs = 2000;

    PlainTextHotkeyMonitor(GlobalHotKey &carbon, LiveConfig &config, PickerPresenter &picker,
                           SelectionReader &reader, URLEventHandler &handler,
                           QObject *parent = nullptr);
    ~PlainTextHotkeyMonitor() override;

    // At launch: observes configuration changes and registers.
    void start();
    // At termination.
    void stop();
    // Registers anew from the live configuration.
    void refresh();
    // The shortcut recorder suspends the hotkey while it records and resumes it afterwards.
    void suspend();
    void resume();

    bool isSuspended() const { return suspended_; }
    bool isRegistered() const { return registered_; }
    Status status() const { return status_; }
    // How the shortcut reaches Vorlotap on this desktop, for wherever the shortcut is shown: the
    // binding the desktop's portal reports (its trigger text), or an X11 grab that on a Wayland
    // session works only while an X11 window has the focus (HotKeyBinding::x11OnlyNotice()).
    HotKeyBinding binding() const { return carbon_.binding(); }

Q_SIGNALS:
    // binding() changed, also when the desktop answers later.
    void bindingChanged();
    // status() changed.
    void statusChanged();

private:
    void hotkeyPressed();
    void retryHeldKey();
    void setStatus(Status status);
    Status statusOfRegistration() const;

    GlobalHotKey &carbon_;
    LiveConfig &config_;
    PickerPresenter &picker_;
    SelectionReader &reader_;
    URLEventHandler &handler_;
    QMetaObject::Connection observer_;
    bool suspended_ = false;
    bool registered_ = false;
    Status status_ = Status::off;
    bool refreshing_ = false;
    QTimer heldKeyRetry_;
    bool retryingHeldKey_ = false;
    bool reading_ = false; // a press's text is still being read
};
