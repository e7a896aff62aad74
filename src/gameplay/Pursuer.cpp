/*
 * Holds the chase state and turns measured movement into animator bools. TakePartners must run
 * first to fetch the agent; StartChasing and StopChasing then switch the agent, while LateUpdate
 * works from positions alone and so runs the same whether or not a chase is on.
 */
#include "gameplay/Pursuer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <glm/geometric.hpp>

#include <algorithm>

ENGINE_REFLECT(Pursuer) {
    Field("agent", &Pursuer::agent);
    Field("player", &Pursuer::player);
    Field("isChasing", &Pursuer::isChasing);
    Field("startChasingOnAwake", &Pursuer::startChasingOnAwake);
    Field("minDistanceToPlayer", &Pursuer::minDistanceToPlayer);
    Field("walkSpeed", &Pursuer::walkSpeed);
    Field("runSpeed", &Pursuer::runSpeed);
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
    // The hook runs even if the chase is then refused.
    OnStartChasing();
    if (isChasing || !MayChase()) return;
    isChasing = true;
    if (engine::NavMeshAgent* a = agent.Get()) a->SetIsStopped(false);
    // Retries the lookup when no player was found at creation.
    if (!player) FindPlayer();
}

void Pursuer::StopChasing() {
    if (!isChasing) return;
    isChasing = false;
    if (engine::NavMeshAgent* a = agent.Get()) {
        a->SetIsStopped(true);
        // Zeroing the velocity prevents gliding.
        a->SetVelocity(glm::vec3(0.0f));
    }
}

engine::Animator* Pursuer::Anim() {
    if (!animatorLooked) {
        // Set before the search, so a missing animator is not searched for every frame.
        animatorLooked = true;
        animator = engine::Ref<engine::Animator>(GetGameObject()->FindComponentBelow<engine::Animator>(true));
    }
    return animator.Get();
}

void Pursuer::LateUpdate() {
    engine::Animator* a = Anim();
    if (!a) return;
    const float dt = engine::Time::DeltaTime();
    glm::vec3 at = GetTransform()->Position();
    // Height is dropped, so falling does not count as ground speed.
    at.y = 0.0f;
    if (lastKnown && dt > 0.0f) {
        // a short average, so one uneven step of the agent does not flip walk and run
        const float now = glm::distance(at, lastPos) / dt;
        // At dt 0.02 a fifth of the difference is taken: from 0 towards 3 gives 0.6.
        groundSpeed += (now - groundSpeed) * std::min(1.0f, dt * 10.0f);
    }
    lastPos = at;
    lastKnown = true;
    a->SetBool("IsMoving", groundSpeed > walkSpeed);
    a->SetBool("IsRunning", groundSpeed > runSpeed);
    a->SetBool("IsStunned", Stunned());
}
