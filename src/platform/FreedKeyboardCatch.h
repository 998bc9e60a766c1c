#pragma once

#include <functional>

class QWindow;

// For a window that asked for the keyboard while another program held it: catches the first key
// pressed once that program lets go, so that no key slips to the focused window between the
// release and the window's next attempt. The key then goes to the window, which holds the
// keyboard from that moment.
class FreedKeyboardCatch {
public:
    virtual ~FreedKeyboardCatch() = default;

    // Until stop(). `onCaught` is called as the caught key reaches `window`.
    virtual void start(const QWindow &window, std::function<void()> onCaught) = 0;
    virtual void stop() = 0;
};
