#pragma once

#include <functional>
#include <memory>

struct _XDisplay;
union _XEvent;
class QSocketNotifier;

// A connection of our own to the X server that Qt talks to, with its events read on the main
// thread. Its own connection lets a monitor select events on the root window without touching
// the event masks Qt keeps on its connection. Not open unless Qt runs on X11.
class X11EventConnection {
public:
    using Handler = std::function<void(_XEvent &)>;

    X11EventConnection();
    ~X11EventConnection();
    X11EventConnection(const X11EventConnection &) = delete;
    X11EventConnection &operator=(const X11EventConnection &) = delete;

    bool isOpen() const { return display_ != nullptr; }
    _XDisplay *display() const { return display_; }
    unsigned long rootWindow() const;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // Sends what is buffered and handles the events that have already arrived.
    void flush();

private:
    void readEvents();

    _XDisplay *display_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    Handler handler_;
};
