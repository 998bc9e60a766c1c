#pragma once

#include <QEasingCurve>

// One of the theme's animations: a curve run over a duration. Springs are damped, so they may
// overshoot their target a little before they settle.
struct CorvelAnimation {
    QEasingCurve curve;
    double duration = 0; // seconds until the value has settled at its target

    // Progress from 0 to 1 (possibly beyond 1 for a spring) `elapsed` seconds after the start.
    double progressAt(double elapsed) const;
};

// The three shared animations of the theme.
namespace CorvelMotion {

// Response 0.22 s, damping fraction 0.8: the picker appears with it.
const CorvelAnimation &softSpring();
// Response 0.16 s, damping fraction 0.72: highlights and button presses.
const CorvelAnimation &snappySpring();
// Ease-in over 0.1 s: the picker hides with it.
const CorvelAnimation &quickEaseIn();

// A damped spring's position (0 at rest start, 1 at its target) `t` seconds after release.
double springPosition(double response, double dampingFraction, double t);
// The time after which the spring stays within `tolerance` of its target.
double springSettlingTime(double response, double dampingFraction, double tolerance = 0.001);

} // namespace CorvelMotion
