#pragma once
// CapsuleMover: an upright capsule that the physics step walks at a wanted velocity, under
// gravity, against the level's static colliders (floor, walls, boxes). It slides along walls,
// climbs ledges up to stepOffset, never climbs slopes steeper than slopeLimit, walks off edges
// and falls, lands, and stands still on the ground without creeping. All movers of a world
// move in one batch each physics step, spread over the worker pool ("core.workerThreads"),
// with the same outcome for any thread count. Moving colliders (other movers, the player's
// controller) do not block it; ray casts and triggers see it as a capsule collider. A
// NavMeshAgent with movedByPhysics set drives its object through this component.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/physics/WalkingCapsule.h"

namespace engine {

class CapsuleMover : public WalkingCapsule {
    ENGINE_TYPE(CapsuleMover, ::engine::WalkingCapsule)
public:
    // Walking velocity, units per second; only its horizontal part counts (gravity and the
    // ground decide the vertical one).
    const glm::vec3& WantedVelocity() const { return m_wanted; }
    void SetWantedVelocity(const glm::vec3& velocity);
    // Displacement of the last physics step over its time, units per second.
    const glm::vec3& Velocity() const { return m_velocity; }
    // Falling (negative) or rising speed carried into the next step, units per second.
    float VerticalSpeed() const { return m_verticalSpeed; }
    void SetVerticalSpeed(float v) { m_verticalSpeed = v; }
    // True when the last step ended standing on walkable ground.
    bool IsGrounded() const { return m_grounded; }
    // COLLIDED_SIDES / COLLIDED_ABOVE / COLLIDED_BELOW bits of the last step.
    uint32_t LastCollisionFlags() const { return m_flags; }

    // Vertical acceleration, units per second squared (default -9.81).
    float Gravity() const { return gravity; }
    void SetGravity(float g) { gravity = g; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    bool MovedByStep() const override { return m_moverIndex >= 0; }

private:
    friend class PhysicsSystem;

    float gravity = -9.81f; // vertical acceleration, units per second squared

    glm::vec3 m_wanted{0.0f};
    glm::vec3 m_velocity{0.0f};
    float m_verticalSpeed = 0.0f;
    bool m_grounded = false;
    uint32_t m_flags = 0;
    int m_moverIndex = -1;
};

} // namespace engine
