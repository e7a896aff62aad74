#pragma once
// Pursuer: what a chaser (EnemyController) and a team member (TeamController) share. A
// navigation agent on the same object runs at the scene object tagged "Player"; the pursuit
// starts and stops on the spot (no gliding), and the start position is kept for a revive.
// Its ground speed drives the bools of the first Animator below it (a chaser's): IsMoving
// above walkSpeed, IsRunning above runSpeed, and IsStunned while Stunned() says so.
// Main thread only.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

#include <glm/vec3.hpp>

class Pursuer : public engine::Component {
    ENGINE_TYPE(Pursuer, ::engine::Component)
public:
    // Starts the pursuit (no effect when already chasing).
    void StartChasing();
    // Halts on the spot, without gliding (no effect when not chasing).
    void StopChasing();
    // Looks up the object tagged "Player" and keeps its transform when found.
    void FindPlayer();

    bool IsChasing() const { return isChasing; }
    const glm::vec3& StartPos() const { return startPos; }
    engine::Transform* Player() const { return player.Get(); }

    // Sets the animator's bools from the ground speed of this frame.
    void LateUpdate() override;
    // Ground speed over the last frames, units per second.
    float GroundSpeed() const { return groundSpeed; }

    bool startChasingOnAwake = true;
    float minDistanceToPlayer = 1.0f;
    float walkSpeed = 0.3f; // IsMoving above this ground speed
    float runSpeed = 2.6f;  // IsRunning above this one

protected:
    // Creation: keeps the start position, takes the agent and looks for the player.
    void TakePartners();
    // Called when FindPlayer has found the player.
    virtual void OnPlayerFound(engine::Transform&) {}
    // Called at the start of StartChasing, also when already chasing.
    virtual void OnStartChasing() {}
    // False while nothing may start the pursuit again.
    virtual bool MayChase() const { return true; }
    // The animator's IsStunned.
    virtual bool Stunned() const { return false; }
    engine::Animator* Anim();

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> player;
    bool isChasing = false;
    glm::vec3 startPos{0.0f};

private:
    engine::Ref<engine::Animator> animator;
    bool animatorLooked = false;
    bool lastKnown = false;
    glm::vec3 lastPos{0.0f};
    float groundSpeed = 0.0f;
};
