#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "controls/StickMath.h"

namespace {

constexpr float kDeadZone = 0.1f;

// A 200 wide disc with an 80 wide knob, Floating/Fixed behaviour, the finger straight to the
// right of the disc centre at (500, 300). The knob may travel the disc's full width less half
// its own (160) before it stops under a finger that goes on.
struct StickCase {
    const char* why;
    float fingerDistance;
    float expectedLength;
    float expectedKnobDistance;
};

TEST(StickMath, MoveStickDeadZoneAndClampFigures) {
    const StickCase cases[] = {
        {"inside the dead zone (16 <= 0.1 * 160) gives zero, knob at centre", 16.0f, 0.0f, 0.0f},
        {"just outside the dead zone jumps to 0.125, not rescaled", 20.0f, 0.125f, 20.0f},
        {"half the radius gives half length, knob under the finger", 80.0f, 0.5f, 80.0f},
        {"exactly at the radius gives length 1, knob under the finger", 160.0f, 1.0f, 160.0f},
        {"beyond the radius gives a unit vector, knob held at 160", 300.0f, 1.0f, 160.0f},
    };
    const glm::vec2 centre(500.0f, 300.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto r = StickMath::EvaluateMoveStickDrag(centre, centre + glm::vec2(c.fingerDistance, 0.0f),
                                                        StickMath::MaxRadius(200.0f, 80.0f), kDeadZone, 1.0f, false,
                                                        1.0f);
        EXPECT_NEAR(glm::length(r.input), c.expectedLength, 1e-5f);
        EXPECT_NEAR(glm::length(r.knob - centre), c.expectedKnobDistance, 1e-3f);
        EXPECT_EQ(r.discShift, glm::vec2(0.0f));
        EXPECT_EQ(r.discCenter, centre);
    }
}

TEST(StickMath, MoveStickValueKeepsTheFingerDirection) {
    const glm::vec2 centre(100.0f, 100.0f);
    const auto r = StickMath::EvaluateMoveStickDrag(centre, centre + glm::vec2(-48.0f, 64.0f), 160.0f, kDeadZone, 1.0f,
                                                    false, 1.0f);
    EXPECT_NEAR(r.input.x, -0.3f, 1e-6f);
    EXPECT_NEAR(r.input.y, 0.4f, 1e-6f);
}

// Dynamic mode: the disc follows the finger once it passes moveThreshold * maxRadius (160
// here), so the finger ends at that distance from the moved centre.
TEST(StickMath, DynamicStickFollowsTheFingerPastItsThreshold) {
    struct Case {
        const char* why;
        glm::vec2 finger; // from a disc centred at the origin
        float moveThreshold;
        float scale; // canvas scale factor
        float shift; // disc shift along the finger direction, canvas units
        float inputLength;
    } cases[] = {
        {"within the threshold the disc stays put", {120.0f, 0.0f}, 1.0f, 1.0f, 0.0f, 0.75f},
        {"past it the finger sits on the rim", {150.0f, 200.0f}, 1.0f, 1.0f, 90.0f, 1.0f},
        {"the shift is in canvas units", {250.0f, 0.0f}, 1.0f, 2.0f, 45.0f, 1.0f},
        {"a small threshold holds the value at it", {200.0f, 0.0f}, 0.5f, 1.0f, 120.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto r =
            StickMath::EvaluateMoveStickDrag({0.0f, 0.0f}, c.finger, 160.0f, kDeadZone, c.moveThreshold, true, c.scale);
        EXPECT_NEAR(glm::length(r.discShift), c.shift, 1e-3f);
        if (c.shift > 0.0f) {
            EXPECT_NEAR(glm::dot(glm::normalize(r.discShift), glm::normalize(c.finger)), 1.0f, 1e-5f)
                << "toward the finger";
            EXPECT_NEAR(glm::length(c.finger - r.discCenter), 160.0f * c.moveThreshold, 1e-3f);
        }
        EXPECT_NEAR(glm::length(r.input), c.inputLength, 1e-5f);
    }
    // The joystick form moves its disc by the overshoot in radii of its own.
    const auto joy =
        StickMath::EvaluateJoyStickDrag({0.0f, 0.0f}, {300.0f, 0.0f}, {100.0f, 100.0f}, kDeadZone, 1.0f, true, 1.0f);
    EXPECT_NEAR(joy.discShift.x, 200.0f, 1e-3f);
    EXPECT_NEAR(joy.input.x, 1.0f, 1e-6f);
}

TEST(StickMath, UnitOfATinyVectorIsZero) {
    EXPECT_EQ(StickMath::Unit({1e-6f, 0.0f}), glm::vec2(0.0f));
    EXPECT_NEAR(StickMath::Unit({0.0f, -3.0f}).y, -1.0f, 1e-6f);
}

TEST(StickMath, JoyStickValueIsPerAxisOverHalfTheDisc) {
    // Disc 200 x 100 (radius 100 x 50) on a canvas scaled by 2: pixels are divided by radius * 2.
    struct Case {
        const char* why;
        glm::vec2 finger;
        glm::vec2 input;
    } cases[] = {
        {"inside the dead zone", {10.0f, 0.0f}, {0.0f, 0.0f}},
        {"per-axis radius: 50 px right and 25 px up", {50.0f, 25.0f}, {0.25f, 0.25f}},
        {"beyond the rim clamps to a unit vector", {400.0f, 0.0f}, {1.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto r =
            StickMath::EvaluateJoyStickDrag({0.0f, 0.0f}, c.finger, {100.0f, 50.0f}, kDeadZone, 1.0f, false, 2.0f);
        EXPECT_NEAR(r.input.x, c.input.x, 1e-6f);
        EXPECT_NEAR(r.input.y, c.input.y, 1e-6f);
        EXPECT_NEAR(r.knobAnchored.x, c.input.x * 100.0f, 1e-4f);
        EXPECT_NEAR(r.knobAnchored.y, c.input.y * 50.0f, 1e-4f);
    }
}

TEST(StickMath, LookPadScalesOneEventByATenth) {
    const glm::vec2 d = StickMath::ScaleLookDelta({30.0f, -10.0f});
    EXPECT_NEAR(d.x, 3.0f, 1e-6f);
    EXPECT_NEAR(d.y, -1.0f, 1e-6f);
}

} // namespace
