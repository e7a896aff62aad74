#pragma once
// EnemyController: a chaser. Its navigation agent runs at the scene object tagged "Player"
// and holds still within minDistanceToPlayer (while still chasing). Stopped by the player's
// death contact and by the death zone; Revive sends it back to where it started.
// A fair start: a chaser that starts on creation holds still while the loading window is up
// and for startDelay seconds of game time after it has gone (from its first frame when the
// level was loaded without the loading window).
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
    // True while the pursuit waits for the loading window and the start delay.
    bool WaitingForStart() const { return waitingForStart; }
    const glm::vec3& StartPos() const { return startPos; }

    bool startChasingOnAwake = true;
    float minDistanceToPlayer = 1.0f;
    float startDelay = 0.0f; // game seconds after the loading window has gone

private:
    static bool LoadingWindowUp();
    void WaitForStart();

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> player;
    bool isChasing = false;
    bool waitingForStart = false;
    float waited = 0.0f;
    glm::vec3 startPos{0.0f};
};
