#pragma once
// How far a pilot keeps from a chaser: a berth that grows with the chaser's speed, a small one
// round a chaser still waiting to start; none for one that has stood down. Shared by the test
// pilot (which knows every chaser) and the player-like pilot (which knows what it perceived).
#include "pilot/PilotDrive.h"

#include <optional>

class EnemyController;

namespace pilot {

// The threat a chaser makes, or none.
std::optional<Threat> ThreatOf(const EnemyController& e);

} // namespace pilot
