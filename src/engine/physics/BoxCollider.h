#pragma once
// BoxCollider: a box of `size` (full edge lengths, local units) around the centre.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_TYPE(BoxCollider, ::engine::Collider)
public:
    const glm::vec3& Size() const { return size; }
    // Full edge lengths in local units (default 1, 1, 1).
    void SetSize(const glm::vec3& s);
    ShapeDesc WorldShape(const glm::vec3& worldScale) const override;

private:
    glm::vec3 size{1.0f};
};

} // namespace engine
