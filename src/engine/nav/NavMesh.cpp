/*
 * Forwards each static query to the NavSystem or its surface, answering false, an empty path or
 * none when either is absent.
 */
#include "engine/nav/NavMesh.h"

#include <glm/geometric.hpp>

#include "engine/nav/NavSystem.h"

namespace engine {

bool NavMesh::Bake() {
    NavSystem* sys = NavSystem::Get();
    return sys && sys->Bake();
}

bool NavMesh::IsBuilt() {
    NavSystem* sys = NavSystem::Get();
    return sys && sys->Surface();
}

NavPath NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to) {
    NavSystem* sys = NavSystem::Get();
    if (!sys || !sys->Surface()) return {};
    return sys->Surface()->FindPath(from, to);
}

std::optional<glm::vec3> NavMesh::SamplePosition(const glm::vec3& position, float maxDistance) {
    NavSystem* sys = NavSystem::Get();
    if (!sys || !sys->Surface() || !(maxDistance > 0.0f)) return std::nullopt;
    // The reach is per axis: with maxDistance 2, a point 1.9 off in both x and z is 2.69 away, so
    // the distance test drops it.
    const auto p = sys->Surface()->NearestPoint(position, glm::vec3(maxDistance));
    if (!p || glm::distance(*p, position) > maxDistance) return std::nullopt;
    return p;
}

} // namespace engine
