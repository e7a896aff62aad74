#pragma once
// SphereCollider: a sphere of `radius` (local units, scaled by the largest axis) around the centre.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_TYPE(SphereCollider, ::engine::Collider)
public:
    float Radius() const { return radius; }
    // Radius in local units (default 0.5).
    void SetRadius(float r);
    ShapeDesc WorldShape(const glm::vec3& worldScale) const override;

private:
    float radius = 0.5f;
};

} // namespace engine
