#pragma once
// EnemyController: a chaser. Its navigation agent runs at the scene object tagged "Player"
// and holds still within minDistanceToPlayer (while still chasing). Stopped by the player's
// death contact and by the death zone; Revive sends it back to where it started.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

#include <glm/vec3.hpp>

class EnemyController : public engine::Component {
    ENGINE_TYPE(EnemyController, ::engine::Component)
public:
    void Awake() override;
    void Update() override;

    // Starts the pursuit (no effect when already chasing).
    void StartChasing();
    // Halts on the spot, without gliding (no effect when not chasing).
    void StopChasing();
    // Back to startPos, chasing.
    void Revive();
    // Looks up the object tagged "Player" and keeps its transform when found.
    void FindPlayer();

    bool IsChasing() const { return isChasing; }
    const glm::vec3& StartPos() const { return startPos; }

    bool startChasingOnAwake = true;
    float minDistanceToPlayer = 1.0f;

private:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> player;
    bool isChasing = false;
    glm::vec3 startPos{0.0f};
};
