#pragma once
// CharacterController: an upright capsule moved by code with collide-and-slide. Move(delta)
// slides along walls, climbs ledges up to stepOffset, never climbs slopes steeper than
// slopeLimit, and passes through triggers (reporting them at the next physics step). The
// grounded flag comes from the last Move. With collision detection off, other queries and
// triggers no longer see the capsule, but Move still collides with the world.
#include <glm/vec3.hpp>

#include "engine/physics/WalkingCapsule.h"

namespace engine {

// Which sides touched something during a Move: COLLIDED_SIDES, COLLIDED_ABOVE, COLLIDED_BELOW bits.
using CollisionFlags = uint32_t;

class CharacterController : public WalkingCapsule {
    ENGINE_TYPE(CharacterController, ::engine::WalkingCapsule)
public:
    // Moves the object by delta (world units) with collisions; returns the sides that touched.
    // Ignored (with a warning) while the controller is disabled or its object inactive.
    CollisionFlags Move(const glm::vec3& delta);
    // True when the last Move ended standing on walkable ground.
    bool IsGrounded() const { return m_grounded; }
    // Flags of the last Move.
    CollisionFlags LastCollisionFlags() const { return m_flags; }
    // World displacement of the last Move divided by that frame's game time (units per second).
    const glm::vec3& Velocity() const { return m_velocity; }

    // Whether other colliders, ray casts and triggers see this controller (default true).
    bool DetectCollisions() const { return detectCollisions; }
    void SetDetectCollisions(bool on);

protected:
    bool BodyEnabled() const override { return detectCollisions; }

private:
    bool detectCollisions = true;

    bool m_grounded = false;
    CollisionFlags m_flags = COLLIDED_NONE;
    glm::vec3 m_velocity{0.0f};
    bool m_warnedInactive = false;
};

} // namespace engine
