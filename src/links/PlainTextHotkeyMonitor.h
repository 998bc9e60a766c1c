#pragma once

#include <QMetaObject>
#include <QObject>

class GlobalHotKey;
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
