#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "controls/StickMath.h"

namespace {

constexpr float kDeadZone = 0.1f;

TEST(StickMath, MaxRadiusIsFullDiscWidthMinusHalfTheKnob) {
    EXPECT_FLOAT_EQ(StickMath::MaxRadius(200.0f, 80.0f), 160.0f);
}

// A 200 wide disc with an 80 wide knob (maxRadius 160), Floating/Fixed behaviour, the finger
// straight to the right of the disc centre at (500, 300).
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
        const auto r = StickMath::EvaluateMoveStickDrag(centre, centre + glm::vec2(c.fingerDistance, 0.0f), 160.0f,
                                                        kDeadZone, 1.0f, false, 1.0f);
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

TEST(StickMath, DynamicStickPullsTheDiscSoTheFingerSitsOnTheRim) {
    // moveThreshold 1, scale 1, finger 250 px out along a diagonal: the disc moves 90 px toward
    // the finger, the finger is then 160 px from the centre, value length 1, knob under the finger.
    const glm::vec2 centre(400.0f, 200.0f);
    const glm::vec2 dir = glm::normalize(glm::vec2(3.0f, 4.0f));
    const glm::vec2 finger = centre + dir * 250.0f;
    const auto r = StickMath::EvaluateMoveStickDrag(centre, finger, 160.0f, kDeadZone, 1.0f, true, 1.0f);
    EXPECT_NEAR(glm::length(r.discShift), 90.0f, 1e-3f);
    EXPECT_NEAR(glm::dot(glm::normalize(r.discShift), dir), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(finger - r.discCenter), 160.0f, 1e-3f);
    EXPECT_NEAR(glm::length(r.input), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(r.knob - finger), 0.0f, 1e-3f);
}

TEST(StickMath, DynamicStickShiftIsInCanvasUnits) {
    // On a canvas scaled by 2 the same 90 px pull is 45 canvas units of anchored position.
    const glm::vec2 centre(0.0f, 0.0f);
    const auto r = StickMath::EvaluateMoveStickDrag(centre, {250.0f, 0.0f}, 160.0f, kDeadZone, 1.0f, true, 2.0f);
    EXPECT_NEAR(r.discShift.x, 45.0f, 1e-4f);
    EXPECT_NEAR(r.discCenter.x, 90.0f, 1e-4f);
}

TEST(StickMath, DynamicStickWithinTheThresholdStaysPut) {
    const auto r = StickMath::EvaluateMoveStickDrag({0.0f, 0.0f}, {120.0f, 0.0f}, 160.0f, kDeadZone, 1.0f, true, 1.0f);
    EXPECT_EQ(r.discShift, glm::vec2(0.0f));
    EXPECT_NEAR(r.input.x, 0.75f, 1e-6f);
}

TEST(StickMath, DynamicStickWithSmallThresholdClampsTheValue) {
    // moveThreshold 0.5: the disc follows until the finger is 80 px out, so the value is 0.5 long.
    const auto r = StickMath::EvaluateMoveStickDrag({0.0f, 0.0f}, {200.0f, 0.0f}, 160.0f, kDeadZone, 0.5f, true, 1.0f);
    EXPECT_NEAR(r.discShift.x, 120.0f, 1e-4f);
    EXPECT_NEAR(r.input.x, 0.5f, 1e-6f);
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
        const auto r = StickMath::EvaluateJoyStickDrag({0.0f, 0.0f}, c.finger, {100.0f, 50.0f}, kDeadZone, 1.0f,
                                                       false, 2.0f);
        EXPECT_NEAR(r.input.x, c.input.x, 1e-6f);
        EXPECT_NEAR(r.input.y, c.input.y, 1e-6f);
        EXPECT_NEAR(r.knobAnchored.x, c.input.x * 100.0f, 1e-4f);
        EXPECT_NEAR(r.knobAnchored.y, c.input.y * 50.0f, 1e-4f);
    }
}

TEST(StickMath, DynamicJoyStickMovesItsDiscByTheOvershoot) {
    // Finger 3 radii out (m = 3, threshold 1): the disc moves 2 radii toward it; the value is unit.
    const auto r = StickMath::EvaluateJoyStickDrag({0.0f, 0.0f}, {300.0f, 0.0f}, {100.0f, 100.0f}, kDeadZone, 1.0f,
                                                   true, 1.0f);
    EXPECT_NEAR(r.discShift.x, 200.0f, 1e-3f);
    EXPECT_NEAR(r.input.x, 1.0f, 1e-6f);
}

TEST(StickMath, LookPadScalesOneEventByATenth) {
    const glm::vec2 d = StickMath::ScaleLookDelta({30.0f, -10.0f});
    EXPECT_NEAR(d.x, 3.0f, 1e-6f);
    EXPECT_NEAR(d.y, -1.0f, 1e-6f);
}

}  // namespace
