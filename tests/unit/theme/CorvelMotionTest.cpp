#include "theme/CorvelMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct SpringRow {
    const char *name;
    const CorvelAnimation &animation;
    double response;
    double damping;
};

// The time of the first overshoot peak, found by sampling the curve.
double firstPeakTime(const CorvelAnimation &animation) {
    double best = 0;
    double bestTime = 0;
    for (double t = 0; t <= animation.duration; t += 0.0005) {
        const double value = animation.progressAt(t);
        if (value > best) {
            best = value;
            bestTime = t;
        }
    }
    return bestTime;
}

TEST(CorvelMotionTest, SpringsRiseOvershootOnceAndSettleOnTheirTarget) {
    const SpringRow rows[] = {
        {"soft", CorvelMotion::softSpring(), 0.22, 0.8},
        {"snappy", CorvelMotion::snappySpring(), 0.16, 0.72},
    };
    for (const SpringRow &row : rows) {
        SCOPED_TRACE(row.name);
        const CorvelAnimation &spring = row.animation;
        EXPECT_EQ(spring.progressAt(0), 0);
        EXPECT_EQ(spring.progressAt(spring.duration), 1);
        EXPECT_EQ(spring.progressAt(spring.duration + 1), 1);
        // A damped spring peaks half a damped period after it starts.
        const double omega = 2 * M_PI / row.response;
        const double damped = omega * std::sqrt(1 - row.damping * row.damping);
        EXPECT_NEAR(firstPeakTime(spring), M_PI / damped, 0.002);
        const double overshoot = std::exp(-row.damping * omega * M_PI / damped);
        EXPECT_NEAR(spring.progressAt(M_PI / damped), 1 + overshoot, 1e-3);
        // Settled: within a thousandth of the target from its duration on.
        EXPECT_NEAR(CorvelMotion::springPosition(row.response, row.damping, spring.duration), 1,
                    0.001);
    }
    EXPECT_LT(CorvelMotion::snappySpring().duration, CorvelMotion::softSpring().duration);
}

TEST(CorvelMotionTest, QuickEaseInStartsSlowlyAndEndsAfterATenthOfASecond) {
    const CorvelAnimation &ease = CorvelMotion::quickEaseIn();
    EXPECT_DOUBLE_EQ(ease.duration, 0.1);
    EXPECT_EQ(ease.progressAt(0), 0);
    EXPECT_LT(ease.progressAt(0.05), 0.5);
    EXPECT_GT(ease.progressAt(0.09), ease.progressAt(0.05));
    EXPECT_EQ(ease.progressAt(0.1), 1);
}

} // namespace
