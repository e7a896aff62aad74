/*
 * Runs a chaser through waiting, chasing and standing down. Awake either starts the chase or sets
 * `waitingForStart`; Update then counts the delay down and can steer in the very frame it ends.
 * `stoodDown` is final: nothing here clears it, and Update, Revive and MayChase all check it.
 * `startPos`, which the spawn jitter may move, is where Revive returns to.
 */
#include "gameplay/EnemyController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "foundation/LoadingWnd.h"

#include <cmath>

ENGINE_REFLECT(EnemyController) {
    Field("startDelay", &EnemyController::startDelay);
    Field("startDelayJitter", &EnemyController::startDelayJitter);
    Field("spawnJitter", &EnemyController::spawnJitter);
    Field("waitingForStart", &EnemyController::waitingForStart);
    Field("stoodDown", &EnemyController::stoodDown);
    Method("Revive", &EnemyController::Revive);
    Method("StandDown", &EnemyController::StandDown);
}

void EnemyController::Awake() {
    // Drawn before StartAfter is first asked below, so the delay stays the same for this chaser's
    // whole life.
    if (startDelayJitter > 0.0f) extraDelay = engine::Random::Range(0.0f, startDelayJitter);
    TakePartners();
    if (!startChasingOnAwake) return;
    if (LoadingWindowUp() || StartAfter() > 0.0f) {
        waitingForStart = true;
        waited = 0.0f;
        if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(true);
    } else {
        StartChasing();
    }
}

void EnemyController::Start() { JitterSpawn(); }

void EnemyController::JitterSpawn() {
    if (spawnJitter <= 0.0f) return;
    const float angle = engine::Random::Range(0.0f, 6.2831853f);
    // The square root spreads the starts evenly over the disc; a plain random radius would crowd
    // them at the centre. A draw of 0.25 gives half of `spawnJitter`.
    const float r = spawnJitter * std::sqrt(engine::Random::Value());
    const glm::vec3 authored = GetTransform()->Position();
    const glm::vec3 wanted = authored + glm::vec3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
    // Off the surface (in a wall, outside the map) it keeps the authored place.
    if (auto on = engine::NavMesh::SamplePosition(wanted, 0.6f); on && std::fabs(on->y - authored.y) < 0.6f) {
        const engine::NavPath path = engine::NavMesh::CalculatePath(*on, authored);
        // Sums the walk from the new place back to the authored one, corner by corner. With a
        // `spawnJitter` of 2, a walk longer than 3 units rejects the place, even if it is close in
        // a straight line.
        float length = 0.0f;
        glm::vec3 at = *on;
        for (const glm::vec3& c : path.corners) {
            length += glm::distance(at, c);
            at = c;
        }
        // The same side of a wall: reachable from the authored place within a short walk.
        if (path.status != engine::NavPathStatus::Complete || length > spawnJitter * 1.5f) return;
        engine::NavMeshAgent* a = agent.Get();
        // The agent is off while the transform is moved directly, then takes up again from the new
        // place.
        if (a) a->SetEnabled(false);
        // Takes only x and z from the surface and keeps the authored height. Storing it in
        // `startPos` makes a revive return here too.
        startPos = glm::vec3(on->x, authored.y, on->z);
        GetTransform()->SetPosition(startPos);
        if (a) a->SetEnabled(true);
        // The agent was switched off and on, so the stop is set again for a chaser that is still
        // waiting.
        if (a && !isChasing) a->SetIsStopped(true);
    }
}

// The live windows' list, not a search of the scene: every chaser asks as it wakes.
bool EnemyController::LoadingWindowUp() { return LoadingWnd::AnyUp(); }

void EnemyController::WaitForStart() {
    if (LoadingWindowUp()) {
        // The count restarts for as long as the window is up, so the full delay runs after it has
        // gone.
        waited = 0.0f;
        return;
    }
    waited += engine::Time::DeltaTime();
    if (waited >= StartAfter()) StartChasing();
}

// The wait ends here and not in WaitForStart, so a chase begun by Revive can end it too.
void EnemyController::OnStartChasing() { waitingForStart = false; }

void EnemyController::StandDown() {
    // Set before StopChasing, so MayChase already refuses while the chase is being stopped.
    stoodDown = true;
    waitingForStart = false;
    StopChasing();
}

void EnemyController::Update() {
    if (stoodDown) return;
    if (waitingForStart) WaitForStart();
    if (!isChasing) return;
    if (!player) FindPlayer();
    engine::Transform* target = player.Get();
    engine::NavMeshAgent* a = agent.Get();
    if (!target || !a) return;
    const glm::vec3 own = GetTransform()->Position();
    // Within the minimum distance its own position becomes the destination: it stands still but
    // `isChasing` stays true, so it follows again once the player moves off.
    if (glm::distance(own, target->Position()) > minDistanceToPlayer)
        a->SetDestination(target->Position());
    else
        a->SetDestination(own);
}

void EnemyController::Revive() {
    // The strike has begun: the level is won, the chasers stay where they stood down.
    if (stoodDown) return;
    engine::NavMeshAgent* a = agent.Get();
    if (a) a->SetEnabled(false);
    GetTransform()->SetPosition(startPos);
    if (a) a->SetEnabled(true);
    StartChasing();
}

void EnemyController::TakeStrike() {
    StandDown();
    // A second strike leaves the animation alone instead of starting it over.
    if (struck) return;
    struck = true;
    if (engine::Animator* a = Anim()) a->Play("Struck");
}
