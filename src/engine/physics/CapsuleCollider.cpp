#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflect.h"

namespace engine {

void CapsuleCollider::SetRadius(float r)
{
    radius = r;
    SyncBody();
}

void CapsuleCollider::SetHeight(float h)
{
    height = h;
    SyncBody();
}

ShapeDesc CapsuleCollider::WorldShape(const glm::vec3& s) const
{
    const float r = std::abs(radius) * std::max(s.x, s.z);
    return ShapeDesc::Capsule(r, std::max(std::abs(height) * s.y, 2.0f * r));
}

} // namespace engine

ENGINE_REFLECT(engine::CapsuleCollider)
{
    Field("radius", &engine::CapsuleCollider::radius);
    Field("height", &engine::CapsuleCollider::height);
}
