#include "gameplay/Pursuer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

ENGINE_REFLECT(Pursuer) {
    Field("agent", &Pursuer::agent);
    Field("player", &Pursuer::player);
    Field("isChasing", &Pursuer::isChasing);
    Field("startChasingOnAwake", &Pursuer::startChasingOnAwake);
    Field("minDistanceToPlayer", &Pursuer::minDistanceToPlayer);
    Field("startPos", &Pursuer::startPos);
    Method("StartChasing", &Pursuer::StartChasing);
    Method("StopChasing", &Pursuer::StopChasing);
}

void Pursuer::TakePartners() {
    startPos = GetTransform()->Position();
    agent = GetComponent<engine::NavMeshAgent>();
    FindPlayer();
}

void Pursuer::FindPlayer() {
    engine::GameObject* p = engine::World::Current().FindTagged("Player");
    if (!p) return;
    player = p->GetTransform();
    OnPlayerFound(*p->GetTransform());
}

void Pursuer::StartChasing() {
    OnStartChasing();
    if (isChasing || !MayChase()) return;
    isChasing = true;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(false);
    if (!player) FindPlayer();
}

void Pursuer::StopChasing() {
    if (!isChasing) return;
    isChasing = false;
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->SetIsStopped(true);
        a->SetVelocity(glm::vec3(0.0f));
    }
}
