/*
 * Ties a capsule to the physics system's mover list for as long as the component is enabled, and
 * keeps the wanted velocity horizontal and finite.
 */
#include "engine/physics/CapsuleMover.h"

#include <cmath>

#include "engine/core/Reflect.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void CapsuleMover::SetWantedVelocity(const glm::vec3& v) {
    const bool finite = std::isfinite(v.x) && std::isfinite(v.z);
    m_wanted = finite ? glm::vec3(v.x, 0.0f, v.z) : glm::vec3(0.0f);
}

void CapsuleMover::OnEnable() {
    Collider::OnEnable();
    if (PhysicsSystem* sys = PhysicsSystem::Get()) sys->AddMover(this);
}

void CapsuleMover::OnDisable() {
    // Undoes OnEnable in reverse: the mover leaves the batch before Collider::OnDisable destroys
    // its body.
    if (PhysicsSystem* sys = PhysicsSystem::Get()) sys->RemoveMover(this);
    Collider::OnDisable();
    m_velocity = glm::vec3(0.0f);
    m_grounded = false;
}

} // namespace engine

ENGINE_REFLECT(engine::CapsuleMover) {
    Field("gravity", &engine::CapsuleMover::gravity);
}
