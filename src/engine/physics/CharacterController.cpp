/*
 * Moves a capsule by code: Move takes the world pose from the collider base, passes it with the
 * movement settings to the physics world, and applies the resulting displacement to the transform.
 * Grounded state and side flags are kept for callers until a later Move replaces them.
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

void CharacterController::SetRadius(float r) {
    radius = r;
    SyncBody();
}

void CharacterController::SetHeight(float h) {
    height = h;
    SyncBody();
}

ShapeDesc CharacterController::WorldShape(const glm::vec3& s) const {
    return ShapeDesc::ScaledCapsule(radius, height, s);
}

CollisionFlags CharacterController::Move(const glm::vec3& delta) {
    if (!IsLive()) {
        // Warns once per inactive spell, since the next live Move clears the flag; a call every
        // frame would otherwise flood the log.
        if (!m_warnedInactive)
            Log::Warning("CharacterController.Move called on an inactive controller", GetGameObject());
        m_warnedInactive = true;
        return COLLIDED_NONE;
    }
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
    CharacterMoveSettings s;
    s.radius = shape.radius;
    s.height = shape.height;
    s.stepOffset = stepOffset;
    s.slopeLimit = slopeLimit;
    s.skinWidth = skinWidth;
    PhysicsWorld& w = sys->Bodies();
    // The clamp keeps an out-of-range layer number from reaching the mask lookup.
    s.layerMask = w.CollisionMask(std::clamp(GetGameObject()->Layer(), 0, PHYSICS_LAYER_COUNT - 1));
    const CharacterMoveResult r = w.MoveCharacter(Body(), centre, delta, s);
    // The result is the shape's centre, not the object's origin, so only the difference is applied
    // and the centre offset survives.
    const glm::vec3 moved = r.position - centre;
    t->SetPosition(t->Position() + moved);
    m_grounded = r.Grounded();
    m_flags = r.flags;
    const float dt = Time::DeltaTime();
    // Uses the distance really covered, not the one asked for: 0.1 units in 0.02 s gives 5. A
    // paused frame with zero time gives zero instead of a division by zero.
    m_velocity = dt > 0.0f ? moved / dt : glm::vec3(0.0f);
    SyncBody(w);
    return m_flags;
}

} // namespace engine

ENGINE_REFLECT(engine::CharacterController) {
    Field("radius", &engine::CharacterController::radius);
    Field("height", &engine::CharacterController::height);
    Field("stepOffset", &engine::CharacterController::stepOffset);
    Field("slopeLimit", &engine::CharacterController::slopeLimit);
    Field("skinWidth", &engine::CharacterController::skinWidth);
    Field("detectCollisions", &engine::CharacterController::detectCollisions);
}
