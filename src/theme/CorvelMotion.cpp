#include "theme/CorvelMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace CorvelMotion {

double springPosition(double response, double dampingFraction, double t) {
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::clamp(dampingFraction, 0.0, 0.999);
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * t);
    return 1 - envelope * (std::cos(damped * t) + zeta * omega / damped * std::sin(damped * t));
}

// The distance from the target never exceeds envelope / sqrt(1 - zeta^2).
double springSettlingTime(double response, double dampingFraction, double tolerance) {
    const double omega = 2 * std::numbers::pi / response;
    const double zeta = std::clamp(dampingFraction, 0.0, 0.999);
    return std::log(1 / (tolerance * std::sqrt(1 - zeta * zeta))) / (zeta * omega);
}

namespace {

constexpr double softResponse = 0.22;
constexpr double softDamping = 0.8;
constexpr double snappyResponse = 0.16;
constexpr double snappyDamping = 0.72;

// QEasingCurve takes a plain function of progress, so each spring gets its own.
qreal softCurve(qreal progress) {
    if (progress >= 1)
        return 1;
    return springPosition(softResponse, softDamping,
                          progress * springSettlingTime(softResponse, softDamping));
}

qreal snappyCurve(qreal progress) {
    if (progress >= 1)
        return 1;
    return springPosition(snappyResponse, snappyDamping,
                          progress * springSettlingTime(snappyResponse, snappyDamping));
}

CorvelAnimation makeSpring(QEasingCurve::EasingFunction function, double response, double damping) {
    QEasingCurve curve;
    curve.setCustomType(function);
    return {curve, springSettlingTime(response, damping)};
}

} // namespace

const CorvelAnimation &softSpring() {
    static const CorvelAnimation value = makeSpring(softCurve, softResponse, softDamping);
    return value;
}

const CorvelAnimation &snappySpring() {
    static const CorvelAnimation value = makeSpring(snappyCurve, snappyResponse, snappyDamping);
    return value;
}

const CorvelAnimation &quickEaseIn() {
    static const CorvelAnimation value{QEasingCurve(QEasingCurve::InQuad), 0.1};
    return value;
}

} // namespace CorvelMotion

double CorvelAnimation::progressAt(double elapsed) const {
    if (duration <= 0 || elapsed >= duration)
        return 1;
    if (elapsed <= 0)
        return 0;
    return curve.valueForProgress(elapsed / duration);
}
