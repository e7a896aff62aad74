#pragma once
// TeamController: a team member. It heads for the player; on reaching the player it breaks
// off to one of the target points the BroPointTrigger volumes hold (picked at random among
// the nearest), or to its own `point` when they hold none, then heads for the player again.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

#include <glm/vec3.hpp>

#include <vector>

class TeamController : public engine::Component {
    ENGINE_TYPE(TeamController, ::engine::Component)
public:
    void Awake() override;
    void Update() override;

    void StartChasing();
    void StopChasing();
    // Back to startPos (the agent stays on), chasing.
    void Revive();
    // Looks up the object tagged "Player"; when found it becomes player and target, and the
    // agent heads there.
    void FindPlayer();

    bool IsChasing() const { return isChasing; }
    engine::Transform* Target() const { return target.Get(); }

    engine::Ref<engine::Transform> point; // fallback target point
    bool startChasingOnAwake = true;
    float minDistanceToPlayer = 1.0f;

private:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> target;
    bool isChasing = false;
    glm::vec3 startPos{0.0f};
    std::vector<engine::Ref<engine::Transform>> targetList;
};
