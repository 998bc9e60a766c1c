#pragma once

#include "picker/PickerLayout.h"

#include <QPointF>
#include <chrono>

// Where the pointer rested as the picker appeared. The picker is pushed inwards near a screen
// edge, so that spot may lie on a slice, in the margin or beyond the picker, not only in the
// centre. A press there soon after the picker appeared is the rest of the click or double click
// that brought it up, not an answer to it.
struct RestingPointer {
    using TimePoint = std::chrono::steady_clock::time_point;

    // Movement within which the pointer still counts as resting.
    static constexpr double slop = 6;

    QPointF position; // global
    TimePoint until = TimePoint::min();

    bool covers(QPointF globalPosition, TimePoint now) const {
        return now < until && PickerLayout::distance(globalPosition - position) < slop;
    }
};
