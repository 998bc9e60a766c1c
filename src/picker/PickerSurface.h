#pragma once

#include "picker/PickerLayout.h"
#include "picker/PickerModel.h"
#include "picker/RestingPointer.h"
#include "platform/VirtualKeyEvent.h"

#include <QRectF>
#include <chrono>
#include <functional>
#include <optional>

// The picker's window as the controller drives it: the drawing of the model, the mouse input
// over it and the window's placement. RadialPickerPanel behind QtPickerSurface is the real one.
class PickerSurface {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // What the mouse over the picker reports.
    struct Input {
        std::function<void(std::optional<PickerLayout::Zone>)> onHover; // none: pointer left
        std::function<void(int slice)> onSelect;
        std::function<void()> onCancel; // a click away from the disc, or a close request
        std::function<void()> onCenterClick;
        // A key that reached the window while it held the keyboard but no session was on screen
        // (typed ahead between two sessions).
        std::function<void(const VirtualKeyEvent &)> onKeyBetweenSessions;
    };

    virtual ~PickerSurface() = default;

    // Set once, before anything else.
    virtual void setInput(Input input) = 0;
    // Draws the model (animating what changed).
    virtual void display(const PickerModel &model) = 0;
    // The session's geometry for the mouse, and the moment before which centre clicks, and
    // presses where the pointer rested, are ignored.
    virtual void prepareInput(const PickerLayout &layout, TimePoint ignoreCenterClicksUntil,
                              QPointF restingPointer) = 0;
    // Global coordinates (y grows downwards).
    virtual void setFrame(const QRectF &frame) = 0;
    // Fully opaque, above everything, taking the keyboard, without activating the application.
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    // The session has ended: the window stays on screen for its hide animation, but lets the
    // mouse through at once and hands the keyboard back as soon as the key that ended the
    // session is up.
    virtual void releaseInput() = 0;
    // Reports where the pointer is now when no mouse event has told yet (a key press may come
    // before the movement that preceded it was seen).
    virtual void catchUpWithPointer() = 0;
    // Creates the window and the drawing's caches and shows it once, invisibly and off screen,
    // so the first real showing is as fast as any later one.
    virtual void warmUp(const PickerModel &idleModel) = 0;
};
