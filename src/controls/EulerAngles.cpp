#include "controls/EulerAngles.h"

#include <glm/gtc/matrix_access.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace EulerAngles {
namespace {

float Wrap360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // fmod of a tiny negative value can land exactly on 360 after the add.
    return a >= 360.0f ? 0.0f : a;
}

} // namespace

glm::quat ToRotation(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 FromRotation(const glm::quat& rotation) {
    // R = Ry * Rx * Rz: row 1 is (cos p sin r, cos p cos r, -sin p), column 2 is
    // (sin y cos p, -sin p, cos y cos p). glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::fabs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; put it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0.0f;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

float Yaw(const glm::quat& rotation) {
    const glm::vec3 f = rotation * glm::vec3(0, 0, 1);
    if (f.x * f.x + f.z * f.z < 1e-12f) return FromRotation(rotation).y;
    return Wrap360(glm::degrees(std::atan2(f.x, f.z)));
}

float SignedAngle(float degrees) {
    float a = Wrap360(degrees);
    return a > 180.0f ? a - 360.0f : a;
}

} // namespace EulerAngles
