/*
 * Gives the camera's settings and its object's transform to Projection, which does the matrix and
 * screen point maths. ProjectionOf is the shared step: it works out the vertical angle for a given
 * size and copies the clip distances. Screen point conversions use the current Screen::Size(),
 * while ProjectionMatrix takes the caller's size, so the two agree only when the aspects match.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Projection.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(engine::Camera) {
    Field("fieldOfView", &engine::Camera::fieldOfView);
    Field("minHorizontalFieldOfView", &engine::Camera::minHorizontalFieldOfView);
    Field("nearClipPlane", &engine::Camera::nearClipPlane);
    Field("farClipPlane", &engine::Camera::farClipPlane);
    Field("clearFlags", &engine::Camera::clearFlags);
    Field("backgroundColor", &engine::Camera::backgroundColor);
    Field("depth", &engine::Camera::depth);
    Field("cullingMask", &engine::Camera::cullingMask);
}

namespace engine {

namespace {
Projection ProjectionOf(const Camera& c, glm::vec2 size) {
    Projection p;
    // A height of 0 counts as 1, so the aspect never divides by zero. ProjectionMatrix uses the
    // same rule and must keep to it.
    p.fieldOfView = c.VerticalFieldOfView(size.x / std::max(1.0f, size.y));
    p.nearClip = c.NearClipPlane();
    p.farClip = c.FarClipPlane();
    return p;
}
} // namespace

float Camera::VerticalFieldOfView(float aspect) const {
    if (minHorizontalFieldOfView <= 0.0f || aspect <= 0.0f) return fieldOfView;
    // The cap at 170 keeps the half angle away from 90 degrees, where the tangent runs off to
    // infinity.
    const float half = glm::radians(std::min(minHorizontalFieldOfView, 170.0f)) * 0.5f;
    // The vertical angle whose horizontal one, at this aspect, is the least allowed.
    const float needed = glm::degrees(2.0f * std::atan(std::tan(half) / aspect));
    // With both angles at 60, an aspect of 0.5 needs about 98 degrees and gets it, while an aspect
    // of 2 needs only 32 and stays at 60. On very narrow screens the limit of 150 wins over the
    // horizontal minimum.
    return std::clamp(std::max(fieldOfView, needed), 1.0f, 150.0f);
}

// Searches the world on each call: the first tagged camera wins, then the first of any kind.
// Callers must expect nullptr when there is no world or no camera.
Camera* Camera::Main() {
    World* world = World::TryCurrent();
    if (!world) return nullptr;
    const auto cameras = world->FindAllComponents<Camera>();
    for (Camera* c : cameras)
        if (c->GetGameObject()->HasTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

glm::vec3 Camera::ProjectToScreen(const glm::vec3& world) const {
    const Transform* t = GetTransform();
    return ProjectionOf(*this, Screen::Size()).WorldToScreen(world, t->Position(), t->Rotation(), Screen::Size());
}

void Camera::RayThroughScreenPoint(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const {
    const Transform* t = GetTransform();
    ProjectionOf(*this, Screen::Size())
        .RayThroughScreenPoint(screen, t->Position(), t->Rotation(), Screen::Size(), origin, direction);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    return Projection::View(t->Position(), t->Rotation());
}

glm::mat4 Camera::ProjectionMatrix(glm::vec2 size) const {
    return ProjectionOf(*this, size).Matrix(size.x / std::max(1.0f, size.y));
}

} // namespace engine
