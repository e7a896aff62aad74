/*
 * Supplies a capsule shape to the collider base; each setter pushes its change to the body at
 * once, and ShapeDesc::ScaledCapsule does the scaling.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Reflect.h"

namespace engine {

void CapsuleCollider::SetRadius(float r) {
    radius = r;
    SyncBody();
}

void CapsuleCollider::SetHeight(float h) {
    height = h;
    SyncBody();
}

ShapeDesc CapsuleCollider::WorldShape(const glm::vec3& s) const { return ShapeDesc::ScaledCapsule(radius, height, s); }

} // namespace engine

ENGINE_REFLECT(engine::CapsuleCollider) {
    Field("radius", &engine::CapsuleCollider::radius);
    Field("height", &engine::CapsuleCollider::height);
}
