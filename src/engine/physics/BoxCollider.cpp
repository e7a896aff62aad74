/*
 * Supplies a box shape to the collider base.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/common.hpp>

#include "engine/core/Reflect.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& s) {
    size = s;
    SyncBody();
}

ShapeDesc BoxCollider::WorldShape(const glm::vec3& worldScale) const {
    // Half extents stay positive under mirroring: size 2 at scale -3 gives 3.
    return ShapeDesc::Box(glm::abs(size * worldScale) * 0.5f);
}

} // namespace engine

ENGINE_REFLECT(engine::BoxCollider) { Field("size", &engine::BoxCollider::size); }
