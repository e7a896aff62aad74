/*
 * Moves an upright capsule on demand: Move asks the collision world how far the capsule gets,
 * shifts the object by that much, and then syncs the body so that later queries see the new place
 * at once.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void CharacterController::SetDetectCollisions(bool on) {
    detectCollisions = on;
    SyncBody();
}

CollisionFlags CharacterController::Move(const glm::vec3& delta) {
    if (!IsLive()) {
        if (!m_warnedInactive)
            Log::Warning("CharacterController.Move called on an inactive controller", GetGameObject());
        m_warnedInactive = true;
        return COLLIDED_NONE;
    }
    // Re-arms the warning, so each spell of inactivity logs once.
    m_warnedInactive = false;
    Transform* t = GetTransform();
    PhysicsSystem* sys = PhysicsSystem::Get();
    if (!sys) {
        t->SetPosition(t->Position() + delta);
        m_grounded = false;
        m_flags = COLLIDED_NONE;
        return m_flags;
    }
    glm::vec3 centre;
    glm::quat rot;
    ShapeDesc shape;
    WorldPose(centre, rot, shape);
    PhysicsWorld& w = sys->Bodies();
    const CharacterMoveResult r = w.MoveCharacter(Body(), centre, delta, MoveSettings(shape, w));
    // The capsule's centre may be offset from the object's origin, so the difference is applied,
    // not the centre itself.
    const glm::vec3 moved = r.position - centre;
    t->SetPosition(t->Position() + moved);
    m_grounded = r.Grounded();
    m_flags = r.flags;
    const float dt = Time::DeltaTime();
    // A frame time of zero gives zero velocity instead of a division by zero.
    m_velocity = dt > 0.0f ? moved / dt : glm::vec3(0.0f);
    SyncBody(w);
    return m_flags;
}

} // namespace engine

ENGINE_REFLECT(engine::CharacterController) {
    Field("detectCollisions", &engine::CharacterController::detectCollisions);
}
