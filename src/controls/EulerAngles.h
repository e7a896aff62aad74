#pragma once
// Euler angles as the game's content and controls use them: degrees, applied about Z
// (roll), then X (pitch), then Y (yaw), so yaw turns about the world's vertical axis last.
// Read back, each angle lies within 0..360 (-10 degrees reads 350); SignedAngle brings them
// to -180..180.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace EulerAngles {

// The rotation of (pitch x, yaw y, roll z) degrees.
glm::quat ToRotation(glm::vec3 degrees);
// The (pitch, yaw, roll) degrees of a rotation, each within 0..360.
glm::vec3 FromRotation(const glm::quat& rotation);
// Yaw of a rotation's forward (+Z) direction about the vertical axis, 0..360.
float Yaw(const glm::quat& rotation);
// An angle brought to -180..180.
float SignedAngle(float degrees);

} // namespace EulerAngles
