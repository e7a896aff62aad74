#pragma once

#include <glm/vec2.hpp>

// The figures behind the on-screen sticks and the look pad, free of any engine type so they
// can be checked on their own. Screen positions are pixels with the origin at the bottom left;
// "anchored" positions are canvas units (screen pixels / canvas scale factor).
namespace StickMath {

// Below this length a vector has no direction: Unit() returns zero for it.
inline constexpr float UNIT_EPSILON = 1e-5f;

// The look pad turns one drag event's finger movement (pixels) into a look delta by this factor.
inline constexpr float LOOK_DELTA_SCALE = 0.1f;

// v / |v| when |v| > 1e-5, else the zero vector.
glm::vec2 Unit(glm::vec2 v);

// Largest knob distance from the disc centre, in pixels: the disc's full width minus half
// the knob's width (a 200 wide disc with an 80 wide knob gives 160).
float MaxRadius(float discWidth, float knobWidth);

// Result of one drag event on the movement stick.
struct MoveStickDrag {
    glm::vec2 discShift{0.0f};  // change of the disc's anchored position (canvas units); zero unless Dynamic
    glm::vec2 discCenter{0.0f}; // disc centre on screen after the shift (pixels)
    glm::vec2 input{0.0f};      // the stick value, length 0 or deadZone..1
    glm::vec2 knob{0.0f};       // where the knob's centre goes on screen (pixels)
};

// One drag of the movement stick: discCenter and finger are screen pixels, maxRadius pixels,
// deadZone and moveThreshold fractions of maxRadius; scaleFactor is the canvas scale (> 0).
// In Dynamic mode the disc is first pulled after the finger so that the finger ends up
// moveThreshold * maxRadius from its centre. Outside the dead zone the value is not rescaled.
MoveStickDrag EvaluateMoveStickDrag(glm::vec2 discCenter, glm::vec2 finger, float maxRadius, float deadZone,
                                    float moveThreshold, bool dynamicMode, float scaleFactor);

// Result of one drag event on the stand-alone JoyStick.
struct JoyStickDrag {
    glm::vec2 discShift{0.0f};    // change of the disc's anchored position (canvas units); zero unless Dynamic
    glm::vec2 input{0.0f};        // the stick value after the dead zone and the unit clamp
    glm::vec2 knobAnchored{0.0f}; // the knob's anchored position: input * radius, per axis
};

// One drag of the JoyStick: discScreen and finger in pixels, radius = half the disc's size per
// axis in canvas units, scaleFactor the canvas scale. The disc shift in Dynamic mode does not
// change this event's value (the value is computed before the disc moves).
JoyStickDrag EvaluateJoyStickDrag(glm::vec2 discScreen, glm::vec2 finger, glm::vec2 radius, float deadZone,
                                  float moveThreshold, bool dynamicMode, float scaleFactor);

// The look pad's delta for one press or drag event: the finger movement times 0.1.
glm::vec2 ScaleLookDelta(glm::vec2 movement);

} // namespace StickMath
