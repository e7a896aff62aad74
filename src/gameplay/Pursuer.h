#pragma once
// Pursuer: what a chaser (EnemyController) and a team member (TeamController) share. A
// navigation agent on the same object runs at the scene object tagged "Player"; the pursuit
// starts and stops on the spot (no gliding), and the start position is kept for a revive.
// Main thread only.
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

    bool startChasingOnAwake = true;
    float minDistanceToPlayer = 1.0f;

protected:
    // Creation: keeps the start position, takes the agent and looks for the player.
    void TakePartners();
    // Called when FindPlayer has found the player.
    virtual void OnPlayerFound(engine::Transform&) {}
    // Called at the start of StartChasing, also when already chasing.
    virtual void OnStartChasing() {}
    // False while nothing may start the pursuit again.
    virtual bool MayChase() const { return true; }

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> player;
    bool isChasing = false;
    glm::vec3 startPos{0.0f};
};
