/*
 * Gives the player-like pilot a delayed view of the chasers. Every Update records what is seen or
 * heard at that moment, then answers with an older record, so both the choice of threats and their
 * positions lag behind the world.
 */
#include "pilot/Perception.h"

#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "gameplay/ChaserSight.h"
#include "gameplay/EnemyController.h"
#include "pilot/ChaserThreat.h"

#include <glm/geometric.hpp>

namespace pilot {
namespace {

bool Heard(const EnemyController& e, glm::vec3 eye) {
    if (!e.IsChasing()) return false;
    const auto* agent = e.GetComponent<engine::NavMeshAgent>();
    if (!agent || glm::length(agent->Velocity()) < 0.5f) return false; // a still chaser makes no steps
    const glm::vec3 p = e.GetTransform()->Position();
    return glm::length(glm::vec2(p.x - eye.x, p.z - eye.z)) <= Perception::HEARING_DISTANCE;
}

} // namespace

std::vector<Threat> Perception::PerceiveNow(glm::vec3 eye) {
    std::vector<Threat> out;
    const engine::Camera* camera = engine::Camera::Main();
    for (EnemyController* e : engine::World::Current().FindAllComponents<EnemyController>()) {
        const bool seen = camera && ChaserSight::Sees(*camera, *e);
        // With no main camera, hearing alone decides.
        if (!seen && !Heard(*e, eye)) continue;
        if (auto t = ThreatOf(*e)) out.push_back(*t);
    }
    return out;
}

std::vector<Threat> Perception::Update(double now, glm::vec3 eye) {
    history.push_back({now, PerceiveNow(eye)});
    // Keep the newest snapshot that is at least the reaction time old, and the ones after it.
    while (history.size() > 1 && now - history[1].time >= REACTION_SECONDS) history.pop_front();
    // Empty until the first record is old enough; the small margin absorbs rounding. With a
    // quarter-second delay and records at 0, 0.1, 0.2, 0.3 and 0.4, the call at 0.4 returns the
    // one from 0.1.
    if (now - history.front().time + 1e-6 < REACTION_SECONDS) return {};
    return history.front().threats;
}

} // namespace pilot
