#pragma once

#include "platform/VirtualKeyEvent.h"

#include <functional>

// Watches this application's own input while a picker session is on screen: every key press
// goes to the picker and reaches no window; a mouse press in another of its windows is reported
// and still reaches that window.
class ApplicationInputMonitor {
public:
    struct Handlers {
        std::function<void(const VirtualKeyEvent &)> onKeyPress;
        std::function<void()> onPressInOtherWindow;
    };

    virtual ~ApplicationInputMonitor() = default;

    virtual void start(Handlers handlers) = 0;
    virtual void stop() = 0;
};
