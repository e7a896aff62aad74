/*
 * Builds the camera matrices and maps points between world and screen. Both mapping directions use
 * the same Matrix and View, so a ray through a projected point leads back to it.
 */
#include "engine/render/Projection.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

glm::mat4 Projection::Matrix(float aspect) const {
    const float nearPlane = std::max(1e-4f, nearClip);
    // Far stays slightly beyond near, because equal planes would divide by zero in the projection.
    const float farPlane = std::max(nearPlane * 1.001f, farClip);
    return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), std::max(1e-4f, aspect), nearPlane,
                            farPlane);
}

glm::mat4 Projection::View(const glm::vec3& position, const glm::quat& rotation) {
    // Objects face and move along +Z; GL's eye looks down -Z, hence the flip.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The flip applies after the move into camera space: a point 5 units ahead gets z = -5, which
    // is in front for GL.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

glm::vec3 Projection::WorldToScreen(const glm::vec3& world, const glm::vec3& cameraPos, const glm::quat& cameraRot,
                                    glm::vec2 screenSize) const {
    const glm::mat4 view = View(cameraPos, cameraRot);
    const glm::vec4 eye = view * glm::vec4(world, 1.0f);
    const glm::vec4 clip = Matrix(screenSize.x / std::max(1.0f, screenSize.y)) * eye;
    // Avoids dividing by zero for points level with the camera. Behind it w is negative and x and
    // y come out mirrored, so callers need to check the returned z.
    const float w = std::abs(clip.w) < 1e-6f ? 1e-6f : clip.w;
    const glm::vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * screenSize.x, (ndc.y * 0.5f + 0.5f) * screenSize.y, -eye.z};
}

void Projection::RayThroughScreenPoint(glm::vec2 screen, const glm::vec3& cameraPos, const glm::quat& cameraRot,
                                       glm::vec2 screenSize, glm::vec3& origin, glm::vec3& direction) const {
    const glm::mat4 inv =
        glm::inverse(Matrix(screenSize.x / std::max(1.0f, screenSize.y)) * View(cameraPos, cameraRot));
    const glm::vec2 ndc(screen.x / std::max(1.0f, screenSize.x) * 2.0f - 1.0f,
                        screen.y / std::max(1.0f, screenSize.y) * 2.0f - 1.0f);
    glm::vec4 nearPoint = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // An inverse projection yields homogeneous points; dividing by w gives real positions, which
    // the subtraction below needs.
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    origin = glm::vec3(nearPoint);
    direction = glm::normalize(glm::vec3(farPoint - nearPoint));
}

} // namespace engine
