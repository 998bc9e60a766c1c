#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <optional>

// The X server time of the user's latest input to Vorlotap: a click or key in its windows, or
// the global hot key. A browser started with a startup notification id that carries this time
// ("..._TIME<time>") is treated by the window manager as started by that input, so its window
// comes to the front instead of being held back by focus-stealing prevention.
//
// Qt's X events are read before Qt delivers them: the input that chooses a browser is handled,
// and the browser started, before any ordinary event filter would see it.
class X11UserTime : public QAbstractNativeEventFilter {
public:
    // Watches Qt's own X connection, when Qt runs on X11.
    X11UserTime();
    ~X11UserTime() override;
    X11UserTime(const X11UserTime &) = delete;
    X11UserTime &operator=(const X11UserTime &) = delete;

    // Input that did not pass through Qt, such as the hot key on a connection of our own.
    void noteInput(std::uint32_t serverTime);

    // A new startup notification id for one launch, or empty when no input time is known.
    QByteArray startupId();

    // The time of a key or button press or release, as a core or an XInput 2 event.
    static std::optional<std::uint32_t> inputTime(const void *xcbEvent, int xinputOpcode);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    bool watching_ = false;
    int xinputOpcode_ = -1;
    std::uint32_t latest_ = 0; // 0 is X's CurrentTime: not known
    unsigned launches_ = 0;
};
