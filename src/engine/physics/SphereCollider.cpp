/*
 * Stores the sphere's local radius and derives its world shape: radius -0.5 under scale (1, 3, 2)
 * gives a sphere of 1.5.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"

namespace engine {

void SphereCollider::SetRadius(float r) {
    radius = r;
    SyncBody();
}

ShapeDesc SphereCollider::WorldShape(const glm::vec3& s) const {
    return ShapeDesc::Sphere(std::abs(radius) * std::max({s.x, s.y, s.z}));
}

} // namespace engine

ENGINE_REFLECT(engine::SphereCollider) { Field("radius", &engine::SphereCollider::radius); }
