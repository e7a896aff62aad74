#pragma once
// NavMeshAgent: moves its object over the level's navigation surface towards a destination,
// steering around other agents. The navigation step (after every Update) moves the object;
// moving the object's transform by code puts the agent there (it snaps to the surface).
// Destinations set before the surface exists (on creation in a scene that is still loading)
// are kept and followed once it is built. Disabling the component takes the agent off the
// surface and forgets its path.
// With movedByPhysics set and a CapsuleMover on the object, the agent does not move the object
// itself: after each navigation step it hands the mover the velocity that takes the object to
// where the agent now stands, the physics walks the capsule there (with gravity, against the
// static colliders), and at the next step the agent follows the object along the surface. An
// object spawned in the air falls to the ground before it walks.
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"

#include "engine/core/Component.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavSurface.h"

namespace engine {

class CapsuleMover;
class NavSystem;

class NavMeshAgent : public Component {
    ENGINE_TYPE(NavMeshAgent, ::engine::Component)
public:
    // Sends the agent to the surface point nearest to target. False when the agent is not on
    // a surface or no surface is near the target.
    bool SetDestination(const glm::vec3& target);
    // The destination on the surface (the agent's position when it has none).
    glm::vec3 Destination() const;
    // Forgets the destination; the agent slows to a halt.
    void ResetPath();
    bool HasPath() const;
    // True while a path search is waiting for its turn.
    bool PathPending() const;
    // Path distance left to the destination (infinity while unknown, 0 without one).
    float RemainingDistance() const;

    // A stopped agent keeps its destination but slows to a halt.
    bool IsStopped() const { return m_stopped; }
    void SetIsStopped(bool stopped);
    // Current velocity; setting zero halts at once (steering then goes on from there).
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Places the agent at the surface point nearest to position, keeping its destination.
    bool Warp(const glm::vec3& position);
    // True while the agent stands on a navigation surface.
    bool IsOnNavMesh() const;
    // Path from the agent to target, without moving it.
    NavPath CalculatePath(const glm::vec3& target) const;

    float Speed() const { return speed; }
    void SetSpeed(float v);
    float Acceleration() const { return acceleration; }
    void SetAcceleration(float v);
    float StoppingDistance() const { return stoppingDistance; }
    void SetStoppingDistance(float v);
    float AngularSpeed() const { return angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { angularSpeed = degreesPerSecond; }
    float Radius() const { return radius; }
    void SetRadius(float v);
    float Height() const { return height; }
    void SetHeight(float v);
    NavAvoidance ObstacleAvoidance() const { return static_cast<NavAvoidance>(obstacleAvoidanceType); }
    void SetObstacleAvoidance(NavAvoidance quality);
    NavCrowding Crowding() const { return crowding == 1 ? NavCrowding::Flow : NavCrowding::Spread; }
    void SetCrowding(NavCrowding mode);
    // Whether a CapsuleMover on the object moves it (see above); default false.
    bool MovedByPhysics() const { return movedByPhysics; }
    void SetMovedByPhysics(bool on);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavSystem;
    NavAgentParams Params() const;
    void PushParams();
    // Puts the agent on the crowd at the object's position; false when no surface is near.
    bool Place(NavCrowd& crowd);
    void Unplace();
    void BeforeStep(NavCrowd& crowd);
    // BeforeStep's common case, safe on a worker thread: a placed agent whose mover is known
    // hands the crowd where its object now stands. False (nothing done) when BeforeStep has to
    // run on the main thread instead.
    bool FollowMover(NavCrowd& crowd);
    void AfterStep(const NavCrowd& crowd, float dt); // on a worker thread: touches only its own object
    // The mover that walks the object, or nullptr when the agent moves it itself.
    CapsuleMover* Mover();
    // Stops the mover (the agent is off the surface or switched off).
    void HaltMover();

    float speed = 3.5f;            // top speed, units per second
    float angularSpeed = 120.0f;   // turning towards the walking direction, degrees per second
    float acceleration = 8.0f;     // units per second squared
    float stoppingDistance = 0.0f; // halts this far from the destination, units
    float radius = 0.5f;           // units
    float height = 2.0f;           // units
    float baseOffset = 0.0f;       // object origin above the surface, units
    int obstacleAvoidanceType = 2; // NavAvoidance: 0 none .. 4 high
    int crowding = 0;              // NavCrowding: 0 spread, 1 flow
    bool updateRotation = true;    // turn the object to face where it walks
    bool movedByPhysics = false;   // a CapsuleMover on the object walks it

    NavAgentId m_id;
    int m_systemIndex = -1;
    bool m_stopped = false;
    bool m_hasDestination = false;
    glm::vec3 m_destination{0.0f};
    glm::vec3 m_written{0.0f}; // position last written to the transform
    bool m_warnedOffSurface = false;
    Ref<CapsuleMover> m_mover;
    bool m_warnedNoMover = false;
};

} // namespace engine
