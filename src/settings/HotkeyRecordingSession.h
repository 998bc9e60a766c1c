#pragma once

#include "model/HotkeyShortcut.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>

class PlainTextHotkeyMonitor;
class Workspace;

// One recording of a new global shortcut. While it records, the global hotkey is suspended (so
// pressing the current shortcut reaches the window) and every key press of the application comes
// here and nowhere else; the next press with a modifier becomes the shortcut. However the
// recording ends, the hotkey is registered again from the configuration.
class HotkeyRecordingSession : public QObject {
    Q_OBJECT
public:
    // What one key press during a recording does.
    struct KeyOutcome {
        enum class Kind { cancel, refuse, record };
        Kind kind = Kind::refuse;
        // record: the new shortcut; refuse: the combination pressed
        std::optional<HotkeyShortcut> shortcut;
        bool operator==(const KeyOutcome &) const = default;
    };
    // Esc (code 53) cancels whatever is held; a press without control, option, shift or command,
    // or with Shift alone on a key that types, is refused; any other press is recorded with its
    // modifiers in canonical order. Other flag bits (Caps Lock, keypad) are ignored.
    static KeyOutcome outcomeOf(std::uint16_t keyCode, std::uint64_t modifierFlags);
    // What to do instead of a refused combination, short enough for the recorder's button; a
    // key that cannot be named (no combination) has its own answer.
    static QString refusalHint(const std::optional<HotkeyShortcut> &pressed);

    HotkeyRecordingSession(PlainTextHotkeyMonitor &hotkey, Workspace &workspace,
                           QObject *parent = nullptr);
    ~HotkeyRecordingSession() override;

    bool isRecording() const { return recording_; }
    // Ends any recording first; `onPick` receives the recorded shortcut before the recording
    // ends, so the hotkey registers again with it.
    void start(std::function<void(const HotkeyShortcut &)> onPick);
    void stop();
    // A key press during the recording (ignored, and not consumed, while idle). True when the
    // press was consumed.
    bool handleKeyDown(std::uint16_t keyCode, std::uint64_t modifierFlags);

Q_SIGNALS:
    void recordingChanged(bool recording);
    // A press was refused; the recording goes on.
    void refused(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PlainTextHotkeyMonitor &hotkey_;
    Workspace &workspace_;
    bool recording_ = false;
    bool filtering_ = false; // the application-wide key filter is installed
    std::function<void(const HotkeyShortcut &)> onPick_;
};
