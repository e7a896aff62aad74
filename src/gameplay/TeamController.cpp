/*
 * Steers a navigation agent back and forth between the player and a break-off point. While
 * chasing, Update sends the current target's position to the agent every frame and swaps the
 * target once it is close enough. StartChasing and StopChasing switch this loop on and off, and
 * FindPlayer supplies the player reference it depends on.
 */
#include "gameplay/TeamController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "gameplay/BroPointTrigger.h"

ENGINE_REFLECT(TeamController) {
    Field("agent", &TeamController::agent);
    Field("player", &TeamController::player);
    Field("point", &TeamController::point);
    Field("target", &TeamController::target);
    Field("isChasing", &TeamController::isChasing);
    Field("startChasingOnAwake", &TeamController::startChasingOnAwake);
    Field("minDistanceToPlayer", &TeamController::minDistanceToPlayer);
    Field("startPos", &TeamController::startPos);
    Field("targetList", &TeamController::targetList);
}

void TeamController::Awake() {
    startPos = GetTransform()->Position();
    // Fetched before FindPlayer, which sends the agent its first destination.
    agent = GetComponent<engine::NavMeshAgent>();
    FindPlayer();
    if (startChasingOnAwake) StartChasing();
}

void TeamController::FindPlayer() {
    engine::GameObject* p = engine::World::Current().FindTagged("Player");
    // Player and target stay untouched when nothing is found, so Update can simply try again next
    // frame.
    if (!p) return;
    player = p->GetTransform();
    target = player;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(p->GetTransform()->Position());
}

void TeamController::StartChasing() {
    if (isChasing) return;
    isChasing = true;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(false);
    if (!player) FindPlayer();
}

void TeamController::StopChasing() {
    if (!isChasing) return;
    isChasing = false;
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->SetIsStopped(true);
        a->SetVelocity(glm::vec3(0.0f));
    }
}

void TeamController::Update() {
    if (!isChasing) return;
    if (!player) FindPlayer();
    engine::Transform* playerT = player.Get();
    if (!playerT) return;
    // A target point destroyed under us (or never found): head for the player again.
    if (!target) target = player;
    engine::Transform* current = target.Get();
    if (engine::NavMeshAgent* a = agent.Get()) a->SetDestination(current->Position());
    // Arrival is strict: with minDistanceToPlayer 1, a distance of exactly 1 keeps heading there
    // and 0.99 swaps the target.
    if (glm::distance(GetTransform()->Position(), current->Position()) >= minDistanceToPlayer) return;

    if (current == playerT) {
        // Rebuilt at each arrival, so the choice reflects the points nearest at that moment.
        targetList.clear();
        for (engine::Transform* t : BroPointTrigger::GetThreeMinPoint(GetTransform())) targetList.emplace_back(t);
        // The index needs Range to leave out its upper bound: three entries must give 0 to 2.
        if (!targetList.empty())
            target = targetList[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(targetList.size())))];
        else if (point)
            target = point;
        // With no held point and no own point it stays with the player.
    } else {
        target = player;
    }
}

// A member already chasing keeps its current target, because StartChasing then returns at once.
void TeamController::Revive() {
    GetTransform()->SetPosition(startPos);
    StartChasing();
}
