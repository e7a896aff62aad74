#include "pilot/ChaserThreat.h"

#include "engine/nav/NavMeshAgent.h"
#include "gameplay/EnemyController.h"

namespace pilot {
namespace {
// How far ahead of a chaser the pilot starts to steer away, per unit of its speed.
constexpr float THREAT_SECONDS = 1.6f;
} // namespace

std::optional<Threat> ThreatOf(const EnemyController& e) {
    // One still waiting to start kills on contact all the same: give it a berth.
    if (e.WaitingForStart()) return Threat{e.GetTransform()->Position(), 3.0f};
    if (!e.IsChasing()) return std::nullopt;
    const auto* agent = e.GetComponent<engine::NavMeshAgent>();
    const float speed = agent ? agent->Speed() : 3.5f;
    return Threat{e.GetTransform()->Position(), 2.0f + speed * THREAT_SECONDS};
}

} // namespace pilot
