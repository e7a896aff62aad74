/*
 * Maps between world and screen by building a fresh Projection from the camera's current lens
 * fields on each call and combining it with the object's transform. Nothing is cached, so a
 * changed field or a moved object shows in the next result. The screen mappings use the current
 * Screen::Size(), while ProjectionMatrix takes its size from the caller.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Projection.h"

ENGINE_REFLECT(engine::Camera) {
    Field("fieldOfView", &engine::Camera::fieldOfView);
    Field("nearClipPlane", &engine::Camera::nearClipPlane);
    Field("farClipPlane", &engine::Camera::farClipPlane);
    Field("clearFlags", &engine::Camera::clearFlags);
    Field("backgroundColor", &engine::Camera::backgroundColor);
    Field("depth", &engine::Camera::depth);
    Field("cullingMask", &engine::Camera::cullingMask);
}

namespace engine {

namespace {
Projection ProjectionOf(const Camera& c) {
    Projection p;
    p.fieldOfView = c.FieldOfView();
    p.nearClip = c.NearClipPlane();
    p.farClip = c.FarClipPlane();
    return p;
}
} // namespace

Camera* Camera::Main() {
    World* world = World::TryCurrent();
    if (!world) return nullptr;
    const auto cameras = world->FindAllComponents<Camera>();
    // With several tagged cameras, the first in the order of FindAllComponents wins; depth plays
    // no part.
    for (Camera* c : cameras)
        if (c->GetGameObject()->HasTag("MainCamera")) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

glm::vec3 Camera::ProjectToScreen(const glm::vec3& world) const {
    const Transform* t = GetTransform();
    return ProjectionOf(*this).WorldToScreen(world, t->Position(), t->Rotation(), Screen::Size());
}

void Camera::RayThroughScreenPoint(glm::vec2 screen, glm::vec3& origin, glm::vec3& direction) const {
    const Transform* t = GetTransform();
    ProjectionOf(*this).RayThroughScreenPoint(screen, t->Position(), t->Rotation(), Screen::Size(), origin, direction);
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    return Projection::View(t->Position(), t->Rotation());
}

glm::mat4 Camera::ProjectionMatrix(glm::vec2 size) const {
    // The floor of 1 avoids dividing by a zero height; 1920 x 1080 gives an aspect of about 1.78.
    return ProjectionOf(*this).Matrix(size.x / std::max(1.0f, size.y));
}

} // namespace engine
