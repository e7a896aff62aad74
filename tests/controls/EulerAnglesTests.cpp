/*
 * Checks that angles in degrees survive the trip to a quaternion and back, and which way yaw and
 * pitch turn the view.
 */
#include <gtest/gtest.h>

#include "controls/EulerAngles.h"

namespace {

TEST(EulerAngles, RoundTripsAndReportsWithin0To360) {
    struct Case {
        // Negative angles come back a full turn higher: -10 as 350.
        glm::vec3 in, out;
    } cases[] = {
        {{10, 200, 30}, {10, 200, 30}},
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{45, 135, 0}, {45, 135, 0}},
    };
    for (const auto& c : cases) {
        const glm::vec3 e = EulerAngles::FromRotation(EulerAngles::ToRotation(c.in));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(e[i], c.out[i], 1e-3f) << "axis " << i << " of " << c.in.y;
    }
}

TEST(EulerAngles, YawTurnsForwardAboutTheVerticalAndPositivePitchLooksDown) {
    const glm::quat q = EulerAngles::ToRotation({30, 90, 0});
    // Forward becomes about (0.866, -0.5, 0), from cos 30 and -sin 30.
    const glm::vec3 f = q * glm::vec3(0, 0, 1);
    EXPECT_GT(f.x, 0.8f) << "yaw 90 faces +X";
    EXPECT_LT(f.y, -0.45f) << "pitch 30 tilts the view down";
    EXPECT_NEAR(EulerAngles::Yaw(q), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(EulerAngles::SignedAngle(350.0f), -10.0f);
}

} // namespace
