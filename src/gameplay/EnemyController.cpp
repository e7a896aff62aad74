/*
 * Steers a navigation agent toward the player. Awake either starts the chase or sets
 * waitingForStart with the agent stopped; Update then counts the delay and, while isChasing is
 * set, renews the destination each frame. StartChasing and StopChasing change isChasing and the
 * agent's stopped state together, so a change to one needs the other.
 */
#include "gameplay/EnemyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "foundation/LoadingWnd.h"

ENGINE_REFLECT(EnemyController) {
    Field("agent", &EnemyController::agent);
    Field("player", &EnemyController::player);
    Field("isChasing", &EnemyController::isChasing);
    Field("startChasingOnAwake", &EnemyController::startChasingOnAwake);
    Field("minDistanceToPlayer", &EnemyController::minDistanceToPlayer);
    Field("startPos", &EnemyController::startPos);
    Field("startDelay", &EnemyController::startDelay);
    Field("waitingForStart", &EnemyController::waitingForStart);
    Method("StartChasing", &EnemyController::StartChasing);
    Method("StopChasing", &EnemyController::StopChasing);
    Method("Revive", &EnemyController::Revive);
}

void EnemyController::Awake() {
    startPos = GetTransform()->Position();
    agent = GetComponent<engine::NavMeshAgent>();
    FindPlayer();
    if (!startChasingOnAwake) return;
    if (LoadingWindowUp() || startDelay > 0.0f) {
        waitingForStart = true;
        waited = 0.0f;
        if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(true);
    } else {
        StartChasing();
    }
}

bool EnemyController::LoadingWindowUp() {
    const LoadingWnd* wnd = engine::World::Current().FindFirstComponent<LoadingWnd>();
    return wnd && wnd->Visible();
}

void EnemyController::WaitForStart() {
    if (LoadingWindowUp()) {
        // Restarting the count here makes the delay run from the moment the window is gone.
        waited = 0.0f;
        return;
    }
    waited += engine::Time::DeltaTime();
    // With startDelay 0 this holds on the first update without the window, and Update goes on to
    // chase in the same frame.
    if (waited >= startDelay) StartChasing();
}

void EnemyController::FindPlayer() {
    if (engine::GameObject* p = engine::World::Current().FindTagged("Player")) player = p->GetTransform();
}

void EnemyController::StartChasing() {
    // Cleared before the early return, so a direct start also ends a pending wait.
    waitingForStart = false;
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
    if (waitingForStart) WaitForStart();
    if (!isChasing) return;
    if (!player) FindPlayer();
    engine::Transform* target = player.Get();
    engine::NavMeshAgent* a = agent.Get();
    if (!target || !a) return;
    const glm::vec3 own = GetTransform()->Position();
    // A distance equal to the minimum counts as near: at 1.0 with the default of 1.0 the agent
    // gets its own position as destination, which holds it without ending the chase.
    if (glm::distance(own, target->Position()) > minDistanceToPlayer)
        a->SetDestination(target->Position());
    else
        a->SetDestination(own);
}

void EnemyController::Revive() {
    engine::NavMeshAgent* a = agent.Get();
    // The agent is off while the transform is placed by hand, and on again before StartChasing
    // lets it run.
    if (a) a->SetEnabled(false);
    GetTransform()->SetPosition(startPos);
    if (a) a->SetEnabled(true);
    StartChasing();
}
