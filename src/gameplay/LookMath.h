#pragma once

// The first-person figures of the player: look pitch and yaw, and the jump speed. Angles are
// degrees; a positive pitch tilts the view downward.
namespace LookMath {

// Remainder of yaw / 360 keeping the sign of yaw, so the result stays within -360..360
// (370 -> 10, -370 -> -10).
float WrapYaw(float yaw);

// Yaw after one look delta: (yaw + deltaX * sensitivity) wrapped by WrapYaw.
float NextYaw(float yaw, float deltaX, float sensitivity);

// Pitch after one look delta: dragging upward (positive deltaY) lowers the pitch and raises the
// view, the other way round with invertY; the result is clamped to minPitch..maxPitch.
float NextPitch(float pitch, float deltaY, float sensitivity, bool invertY, float minPitch, float maxPitch);

// Upward speed that lifts a body jumpForce units under gravity (gravity < 0):
// sqrt(jumpForce * -2 * gravity); zero when the product is not positive.
float JumpSpeed(float jumpForce, float gravity);

} // namespace LookMath
