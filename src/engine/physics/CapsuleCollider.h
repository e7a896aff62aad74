#pragma once
// CapsuleCollider: an upright capsule (along local Y) of `radius` and full `height` (caps
// included) around the centre.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_TYPE(CapsuleCollider, ::engine::Collider)
public:
    float Radius() const { return radius; }
    // Radius in local units (default 0.5), scaled by the larger of the X and Z scales.
    void SetRadius(float r);
    float Height() const { return height; }
    // Full height in local units including both caps (default 2), scaled by the Y scale.
    void SetHeight(float h);
    ShapeDesc WorldShape(const glm::vec3& worldScale) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
};

} // namespace engine
