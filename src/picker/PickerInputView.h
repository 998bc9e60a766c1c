#pragma once

#include "picker/PickerLayout.h"
#include "picker/RestingPointer.h"

#include <QPoint>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

// The transparent layer over the picker drawing that takes every mouse event over the panel,
// tests it against the session's layout and reports what the user did. It never changes the
// picker itself: the controller decides what each report means.
class QTimer;

class PickerInputView : public QWidget {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;

    // Movement below which a press away from the slices and its release count as one click.
    static constexpr double clickSlop = 6;

    explicit PickerInputView(QWidget *parent = nullptr);

    // The session's geometry, centred on the view's middle; set at every showing.
    PickerLayout layout;
    // What the pointer is over; none when it leaves the view.
    std::function<void(std::optional<PickerLayout::Zone>)> onHover;
    std::function<void(int slice)> onSelect;
    std::function<void()> onCancel; // a click away from the disc
    std::function<void()> onCenterClick;
    // Releases in the centre before this moment are ignored (the distant past by default).
    Clock::time_point ignoreCenterClicksUntil = Clock::time_point::min();
    // Presses where the pointer rested as the panel appeared, until the moment it holds, answer
    // nothing: they belong to the click that brought the picker up.
    RestingPointer restingPointer;
    // The time the moments above are compared with: the clock of whoever sets that moment.
    std::function<Clock::time_point()> currentTime = [] { return Clock::now(); };

    // Offset of a point in this view's coordinates from the picker centre (y grows down).
    QPointF offsetOf(QPointF position) const;
    // Reports the pointer's place now when it has moved since it entered and no mouse event has
    // said so yet.
    void catchUpWithPointer();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void hover(QPointF offset);
    void drag(QPointF offset);
    void release(QPointF offset, QPointF globalPosition);
    void watchForUnreportedMove(QPoint enteredAt);
    void stopWatching();
    void watchTick();

    std::optional<QPointF> mouseDownOffset;
    // Whether the recorded press was where the pointer rested (see restingPointer).
    bool pressedAtRest = false;
    int watchTicksLeft = 0;
    // Where the pointer entered, while no mouse event has come since.
    std::optional<QPoint> enteredAt;
    QTimer *pointerWatch;
};
