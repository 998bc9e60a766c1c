#pragma once

#include "platform/GlobalHotKey.h"

#include <QMetaObject>
#include <QObject>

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
    // How the shortcut reaches Vorlotap on this desktop, for wherever the shortcut is shown: the
    // binding the desktop's portal reports (its trigger text), or an X11 grab that on a Wayland
    // session works only while an X11 window has the focus (HotKeyBinding::x11OnlyNotice()).
    HotKeyBinding binding() const { return carbon_.binding(); }

Q_SIGNALS:
    // binding() changed, also when the desktop answers later.
    void bindingChanged();

private:
    void hotkeyPressed();

    GlobalHotKey &carbon_;
    LiveConfig &config_;
    PickerPresenter &picker_;
    SelectionReader &reader_;
    URLEventHandler &handler_;
    QMetaObject::Connection observer_;
    bool suspended_ = false;
    bool registered_ = false;
    bool reading_ = false; // a press's text is still being read
};
