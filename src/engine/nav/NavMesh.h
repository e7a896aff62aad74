#pragma once
// NavMesh: queries on the current world's navigation surface. Main thread only.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/nav/NavSurface.h"

namespace engine {

class NavMesh {
public:
    // Bakes the surface from the static colliders now (levels built by code, tests).
    static bool Bake();
    // True when a surface exists.
    static bool IsBuilt();
    // Path of corner points from `from` to `to` over the surface (Invalid when there is no
    // surface or either end is off it).
    static NavPath CalculatePath(const glm::vec3& from, const glm::vec3& to);
    // Closest surface point within maxDistance of position, or none.
    static std::optional<glm::vec3> SamplePosition(const glm::vec3& position, float maxDistance);
};

} // namespace engine
