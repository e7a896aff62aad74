#include "gameplay/EnemyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

ENGINE_REFLECT(EnemyController) {
    Field("agent", &EnemyController::agent);
    Field("player", &EnemyController::player);
    Field("isChasing", &EnemyController::isChasing);
    Field("startChasingOnAwake", &EnemyController::startChasingOnAwake);
    Field("minDistanceToPlayer", &EnemyController::minDistanceToPlayer);
    Field("startPos", &EnemyController::startPos);
    Method("StartChasing", &EnemyController::StartChasing);
    Method("StopChasing", &EnemyController::StopChasing);
    Method("Revive", &EnemyController::Revive);
}

void EnemyController::Awake() {
    startPos = GetTransform()->Position();
    agent = GetComponent<engine::NavMeshAgent>();
    FindPlayer();
    if (startChasingOnAwake) StartChasing();
}

void EnemyController::FindPlayer() {
    if (engine::GameObject* p = engine::World::Current().FindWithTag("Player")) player = p->GetTransform();
}

void EnemyController::StartChasing() {
    if (isChasing) return;
    isChasing = true;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(false);
    if (!player) FindPlayer();
}

void EnemyController::StopChasing() {
    if (!isChasing) return;
    isChasing = false;
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->SetIsStopped(true);
        a->SetVelocity(glm::vec3(0.0f));
    }
}

void EnemyController::Update() {
    if (!isChasing) return;
    if (!player) FindPlayer();
    engine::Transform* target = player.Get();
    engine::NavMeshAgent* a = agent.Get();
    if (!target || !a) return;
    const glm::vec3 own = GetTransform()->Position();
    if (glm::distance(own, target->Position()) > minDistanceToPlayer)
        a->SetDestination(target->Position());
    else
        a->SetDestination(own);
}

void EnemyController::Revive() {
    engine::NavMeshAgent* a = agent.Get();
    if (a) a->SetEnabled(false);
    GetTransform()->SetPosition(startPos);
    if (a) a->SetEnabled(true);
    StartChasing();
}
