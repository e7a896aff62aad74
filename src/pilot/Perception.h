#pragma once
// Perception: what a player-like pilot knows of the chasers. It sees a chaser only inside the
// main camera's view with a clear line of sight (a ray cast from the camera to the chaser's
// chest that no solid collider stops), or hears its footsteps within HEARING_DISTANCE while it
// runs; and it acts on what it perceived REACTION_SECONDS ago. These figures are fixed: they
// describe a player, they are never tuned to make a level easier or harder.
#include "pilot/PilotDrive.h"

#include <deque>
#include <vector>

namespace pilot {

class Perception {
public:
    static constexpr float REACTION_SECONDS = 0.25f;
    static constexpr float HEARING_DISTANCE = 12.0f;
    // The fastest a player turns the view, degrees per second.
    static constexpr float MAX_TURN_RATE = 180.0f;

    // Looks and listens this frame (game time `now`); returns the chasers perceived
    // REACTION_SECONDS ago (none before then), as threats of the test pilot's reach.
    std::vector<Threat> Update(double now, glm::vec3 eye);

    // What the player perceives right now, listening at `eye`.
    static std::vector<Threat> PerceiveNow(glm::vec3 eye);

private:
    struct Snapshot {
        double time;
        std::vector<Threat> threats;
    };
    std::deque<Snapshot> history;
};

} // namespace pilot
