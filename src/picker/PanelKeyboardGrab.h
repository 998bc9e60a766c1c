#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

// Takes the keyboard for the picker's panel while it is on screen, so that no key press reaches
// another window. Another X client may hold the keyboard at that moment (an open menu, a drag):
// the grab then fails, and is tried again every `retryInterval` until it holds or the panel
// hides. A showing that never got the keyboard says so once in the log.
class PanelKeyboardGrab : public QObject {
public:
    static constexpr std::chrono::milliseconds retryInterval{40};

    explicit PanelKeyboardGrab(QWidget &panel);

    // The panel has just been shown.
    void take();
    // The panel is about to hide.
    void release();
    bool isHeld() const { return held_; }

private:
    void attempt();

    QWidget &panel_;
    QTimer retry_;
    bool taking_ = false;
    bool held_ = false;
};
