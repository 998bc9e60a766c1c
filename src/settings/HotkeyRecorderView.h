#pragma once

#include "model/HotkeyShortcut.h"

#include <QAbstractButton>

class HotkeyRecordingSession;
class PlainTextHotkeyMonitor;
class Workspace;

// The capsule button that shows the global shortcut and records a new one: a click starts a
// recording (the global hotkey is suspended meanwhile), a second click, Esc, the next press with
// a modifier, or the button going away ends it. A refused press leaves the recording on and the
// button says what the shortcut needs.
class HotkeyRecorderView : public QAbstractButton {
    Q_OBJECT
public:
    HotkeyRecorderView(PlainTextHotkeyMonitor &hotkey, Workspace &workspace,
                       QWidget *parent = nullptr);
    ~HotkeyRecorderView() override;

    // The shortcut shown while not recording.
    void setShortcut(const HotkeyShortcut &shortcut);
    // The text shown instead of the shortcut's own while not recording, such as the desktop's
    // text for the binding in force; empty shows the shortcut's.
    void setShownText(const QString &text);
    // Whether the global hotkey is switched on: off dims the button and refuses clicks, except
    // to end a recording already under way.
    void setHotkeyEnabled(bool enabled);

    bool isRecording() const;
    QString labelText() const;
    double shownOpacity() const;

    QSize sizeHint() const override;

    static QString helpText();

Q_SIGNALS:
    // A new shortcut was recorded; it is written to the configuration before the recording ends.
    void shortcutRecorded(const HotkeyShortcut &shortcut);

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void toggleRecording();
    void updateState();
    QFont labelFont() const;

    HotkeyRecordingSession *session_;
    HotkeyShortcut shortcut_;
    QString shownText_;
    QString refusal_; // what to do instead of the press refused last in this recording
    bool hotkeyEnabled_ = true;
};
