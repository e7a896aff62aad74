#pragma once
// Perspective projection and world <-> screen mapping of a camera. Plain math, any thread.
// Screen positions are in pixels from the bottom-left corner, as pointer positions are.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct Projection {
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.1f;     // world units
    float farClip = 500.0f;    // world units

    // The projection matrix for a viewport of `aspect` = width / height (GL clip space).
    glm::mat4 Matrix(float aspect) const;
    // The view matrix of a camera at `position` looking along its rotated +Z with +X to the right
    // of the screen (so the picture is the mirror of plain right-handed GL: front faces wind clockwise).
    static glm::mat4 View(const glm::vec3& position, const glm::quat& rotation);

    // Screen position (pixels, bottom-left origin) of `world`; z is the distance in front of the
    // camera along its view axis (negative: behind it).
    glm::vec3 WorldToScreen(const glm::vec3& world, const glm::vec3& cameraPos, const glm::quat& cameraRot,
                            glm::vec2 screenSize) const;
    // The world-space ray through a screen position: origin on the near plane, unit direction.
    void RayThroughScreenPoint(glm::vec2 screen, const glm::vec3& cameraPos, const glm::quat& cameraRot,
                               glm::vec2 screenSize, glm::vec3& origin, glm::vec3& direction) const;
};

} // namespace engine
