#pragma once

#include "platform/GlobalClickMonitor.h"

#include <QObject>
#include <QPointF>
#include <memory>
#include <optional>

class X11EventConnection;
union _XEvent;

// The picker's eyes on a Wayland session, where Vorlotap runs on XWayland. XWayland knows the
// pointer only while it is over an X11 window, and sees no click in a Wayland window. So while
// the picker is up, a transparent window of ours covers every screen beneath it: the compositor
// then tells XWayland where the pointer is (it enters our window), and a click anywhere away from
// the picker lands on our window, where it is seen (it does not reach the window below).
//
// The cover goes up when the picker asks where the pointer is, and comes down when the monitor
// of outside clicks stops, or on the next turn of the event loop when no monitor started.
class XWaylandPointerShield : public QObject, public GlobalClickMonitor {
public:
    // How long the compositor may take to tell where the pointer is before the last position
    // XWayland knew is used.
    static constexpr int pointerAnswerMs = 300;

    XWaylandPointerShield();
    ~XWaylandPointerShield() override;

    // Whether this runs beside Qt on an X server (else nothing here does anything).
    bool isAvailable();

    // The pointer in Qt's (device-independent) coordinates; raises the cover.
    QPointF pointerPosition();

    void start(PressHandler onPress) override;
    void stop() override;

private:
    bool connect();
    std::optional<QPointF> queryPointer(bool *overAnX11Window);
    void cover();
    void uncover();
    std::optional<QPointF> awaitPointer(int timeoutMs);
    void handle(_XEvent &event);
    QPointF toQt(int x, int y) const;

    std::unique_ptr<X11EventConnection> connection_;
    bool unavailable_ = false;
    unsigned long window_ = 0;
    bool covering_ = false;
    bool watching_ = false;
    bool toldUnanswered_ = false; // the log says it once
    PressHandler onPress_;
};
