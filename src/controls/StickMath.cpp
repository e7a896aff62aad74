/*
 * Holds the arithmetic of the sticks and look pad as functions without state: callers pass in
 * positions and limits, and apply the results themselves.
 */
#include "controls/StickMath.h"

#include <glm/geometric.hpp>

namespace StickMath {

// A vector no longer than UNIT_EPSILON gives zero, which avoids dividing by a length near zero.
glm::vec2 Unit(glm::vec2 v) {
    const float length = glm::length(v);
    return length > UNIT_EPSILON ? v / length : glm::vec2(0.0f);
}

// A disc 200 wide with a knob 80 wide gives 160.
float MaxRadius(float discWidth, float knobWidth) { return discWidth - 0.5f * knobWidth; }

MoveStickDrag EvaluateMoveStickDrag(glm::vec2 discCenter, glm::vec2 finger, float maxRadius, float deadZone,
                                    float moveThreshold, bool dynamicMode, float scaleFactor) {
    MoveStickDrag out;
    glm::vec2 delta = finger - discCenter;
    float distance = glm::length(delta);

    // With maxRadius 100, threshold 1 and the finger 130 away, pull is 30 long. The centre follows
    // by that much and the distance is measured again as 100, so the tests below see the moved
    // disc.
    if (dynamicMode && distance > moveThreshold * maxRadius) {
        const glm::vec2 pull = Unit(delta) * (distance - maxRadius * moveThreshold);
        // The disc's anchored position is in canvas units; on screen the move is pull pixels.
        out.discShift = pull / scaleFactor;
        discCenter += pull;
        delta = finger - discCenter;
        distance = glm::length(delta);
    }
    out.discCenter = discCenter;

    // With maxRadius 100 and dead zone 0.1, a distance of 10 gives zero and 11 gives 0.11: the
    // value is not rescaled from the dead zone's edge.
    if (distance <= deadZone * maxRadius) {
        out.input = glm::vec2(0.0f);
        out.knob = discCenter;
    } else if (distance <= maxRadius) {
        out.input = delta / maxRadius;
        out.knob = finger;
    } else {
        out.input = Unit(delta);
        out.knob = discCenter + Unit(delta) * maxRadius;
    }
    return out;
}

JoyStickDrag EvaluateJoyStickDrag(glm::vec2 discScreen, glm::vec2 finger, glm::vec2 radius, float deadZone,
                                  float moveThreshold, bool dynamicMode, float scaleFactor) {
    JoyStickDrag out;
    // Each axis has its own radius: with radius (100, 50) and scale 2, a finger 100 pixels to the
    // right gives 0.5.
    glm::vec2 input = (finger - discScreen) / (radius * scaleFactor);
    const float magnitude = glm::length(input);
    const glm::vec2 direction = Unit(input);

    if (dynamicMode && magnitude > moveThreshold) out.discShift = direction * (magnitude - moveThreshold) * radius;

    if (magnitude <= deadZone)
        input = glm::vec2(0.0f);
    else if (magnitude > 1.0f)
        input = direction;
    out.input = input;
    out.knobAnchored = input * radius;
    return out;
}

glm::vec2 ScaleLookDelta(glm::vec2 movement) { return movement * LOOK_DELTA_SCALE; }

} // namespace StickMath
