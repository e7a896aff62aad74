/*
 * Turns look deltas into wrapped yaw and clamped pitch, and a jump height into a launch speed, in
 * plain functions that keep no state.
 */
#include "gameplay/LookMath.h"

#include <algorithm>
#include <cmath>

namespace LookMath {

float WrapYaw(float yaw) { return std::fmod(yaw, 360.0f); }

float NextYaw(float yaw, float deltaX, float sensitivity) { return WrapYaw(yaw + deltaX * sensitivity); }

float NextPitch(float pitch, float deltaY, float sensitivity, bool invertY, float minPitch, float maxPitch) {
    const float sign = invertY ? 1.0f : -1.0f;
    return std::clamp(pitch + deltaY * sensitivity * sign, minPitch, maxPitch);
}

float JumpSpeed(float jumpForce, float gravity) {
    // Height 2 under gravity -9 gives 36, so the speed is 6.
    const float squared = jumpForce * -2.0f * gravity;
    return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

} // namespace LookMath
