#pragma once

#include "picker/CenterReadout.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

struct RadialPickerView;

// Where every animated value of the picker drawing stands at one moment.
struct PickerMotionState {
    double reveal = 1;          // the whole stack: 0 hidden ... 1 shown (springs may overshoot)
    QList<double> bubbleReveal; // per slice: 0 at 0.55 of the ring and clear ... 1 on the ring
    QList<double> glowOpacity;  // per slice
    QList<double> bubbleScale;  // per slice: 1, 1.1 or 1.16
    QList<double> activeness;   // per slice: 0 inactive ... 1 highlighted or chosen
    double centerHover = 0;     // 0 resting border ... 1 hovered border
    std::optional<CenterReadout> fadingCenter; // the centre content being replaced
    double centerFade = 1;                     // the new centre content's opacity

    // The values at rest for a view.
    static PickerMotionState settled(const RadialPickerView &view);

    bool operator==(const PickerMotionState &) const = default;
};

// Runs the picker's animations: each value moves from where it stands towards the target that
// the newest view asks for, along the theme's curves.
class PickerMotion {
public:
    // Seconds on a steady clock; the default is the real one (tests drive their own).
    using Clock = std::function<double()>;

    explicit PickerMotion(Clock clock = {});
    ~PickerMotion();

    // Starts the animations from `previous` to `next`; the first call (or `jump`) settles at once.
    void retarget(const RadialPickerView &previous, const RadialPickerView &next, bool jump);
    void settle();
    bool isRunning() const;
    // The values now.
    PickerMotionState state() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
