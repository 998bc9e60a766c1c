#pragma once

#include <QList>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

class FreedKeyboardCatch;
class QWidget;

// Takes the keyboard for the picker's panel while it is on screen, so that no key press reaches
// another window. Another X client may hold the keyboard at that moment (an open menu, a drag):
// the grab then fails, and is tried again every `retryInterval` until it holds or the panel
// hides; meanwhile the first key pressed once the other client lets go is caught for the panel
// (when a catch is set). A showing that never got the keyboard says so once in the log.
//
// The keyboard goes back the moment the picker's session ends, not when the panel hides, except
// while the key that ended it is still down: it is kept until that key is up, so that the key's
// repeats reach no window and the next key goes to the user's window at once.
class PanelKeyboardGrab : public QObject {
public:
    static constexpr std::chrono::milliseconds retryInterval{40};

    explicit PanelKeyboardGrab(QWidget &panel);

    // The panel has just been shown.
    void take();
    // What catches the first key once another client lets go of the keyboard (none by default).
    void setFreedKeyboardCatch(FreedKeyboardCatch *freedCatch);
    // Which keys are down now (native key codes, modifiers left out); none by default.
    void setHeldKeysProbe(std::function<QList<quint32>()> probe);

    // The session has ended: lets go now, or once the keys still down are up.
    void releaseOnceKeysAreUp();
    // A key went up or down (its native key code): once no awaited key is down, lets go.
    void keyReleased(quint32 nativeKey);
    bool isWaitingForKeysUp() const { return !awaitedKeys_.isEmpty(); }
    bool isAwaited(quint32 nativeKey) const { return awaitedKeys_.contains(nativeKey); }
    // Lets go now.
    void release();
    bool isHeld() const { return held_; }

    // Called once the keyboard has gone back after waiting for keys to be up.
    std::function<void()> onReleasedAfterKeysUp;

private:
    void attempt();
    void stopCatching();

    QWidget &panel_;
    QTimer retry_;
    bool taking_ = false;
    bool held_ = false;
    std::function<QList<quint32>()> heldKeys_;
    FreedKeyboardCatch *freedCatch_ = nullptr;
    bool catching_ = false;
    QList<quint32> awaitedKeys_;
};
