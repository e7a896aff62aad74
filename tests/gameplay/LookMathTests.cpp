#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gameplay/LookMath.h"

namespace {

TEST(LookMath, YawWrapsKeepingTheSignOfTheDividend) {
    struct Case {
        float yaw;
        float wrapped;
    } cases[] = {{370.0f, 10.0f}, {-370.0f, -10.0f}, {359.0f, 359.0f}, {-359.0f, -359.0f}, {720.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(LookMath::WrapYaw(c.yaw), c.wrapped) << c.yaw;
    // Turning right past a full circle comes round to a small yaw again.
    EXPECT_LT(LookMath::NextYaw(350.0f, 10.0f, 2.0f), 350.0f);
}

TEST(LookMath, PitchStopsAtTheBounds) {
    // Defaults: sensitivity 2, bounds -60..80. Positive deltaY lowers the pitch (view goes up).
    struct Case {
        const char* why;
        float pitch, deltaY;
        bool invertY;
        float expected;
    } cases[] = {
        {"upward drag raises the view", 0.0f, 5.0f, false, -10.0f},
        {"upward drag past -60 stops at -60", -55.0f, 10.0f, false, -60.0f},
        {"downward drag past 80 stops at 80", 75.0f, -10.0f, false, 80.0f},
        {"inverted: upward drag lowers the view", 0.0f, 5.0f, true, 10.0f},
        {"inverted: clamps at 80 too", 70.0f, 50.0f, true, 80.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FLOAT_EQ(LookMath::NextPitch(c.pitch, c.deltaY, 2.0f, c.invertY, -60.0f, 80.0f), c.expected);
    }
}

TEST(LookMath, AJumpAtJumpSpeedPeaksAtJumpForceUnits) {
    for (float jumpForce : {0.5f, 1.2f, 5.0f}) {
        SCOPED_TRACE(jumpForce);
        // Fly it at frame rate and read the peak off the flight.
        float v = LookMath::JumpSpeed(jumpForce, -9.81f), y = 0.0f, peak = 0.0f;
        const float dt = 1.0f / 240.0f;
        while (v > 0.0f) {
            v -= 9.81f * dt;
            y += v * dt;
            peak = std::max(peak, y);
        }
        EXPECT_NEAR(peak, jumpForce, 0.03f);
    }
    // Gravity pointing up (bad content) yields no jump rather than NaN.
    EXPECT_EQ(LookMath::JumpSpeed(5.0f, 9.81f), 0.0f);
}

} // namespace
