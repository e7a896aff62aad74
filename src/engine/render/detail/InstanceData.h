#pragma once
// Per-instance attributes of a scene draw (one entry per mesh renderer in a batch).
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

namespace engine::detail {

struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    float glow = 0.0f;
    float tiling = 0.0f; // > 0: the texture repeats every `tiling` world units (walls, ground)
    float pad[2] = {0, 0};
};

} // namespace engine::detail
