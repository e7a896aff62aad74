#pragma once
// How the pilot moves the player: a thumb on the movement stick and a finger on the look pad
// of the control window (fingers 100 and up in engine::Input, the same path real touches
// take). Shared by the scenario steps "walk_to" and "face" and by the level pilot.
#include "engine/core/GameObject.h"
#include "gameplay/PlayerController.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class MoveStick;
class LookDelta;

namespace pilot {

struct Controls {
    PlayerController* player = nullptr;
    MoveStick* stick = nullptr;
    LookDelta* look = nullptr;
    // The fastest the view turns, degrees per second of game time (0: as fast as the finger
    // may drag in a frame).
    float maxTurnRate = 0.0f;
};

// The live player and control window; false with error set when one is missing.
bool FindControls(Controls& c, std::string& error);
// Lifts both pilot fingers.
void ReleaseAll();
// Horizontal distance between two points.
float Horizontal(glm::vec3 a, glm::vec3 b);
// Where to look at a target: the centre of its collider, else its position.
glm::vec3 AimPoint(engine::GameObject& target);
// Yaw and pitch (degrees) that put the crosshair on `aim` from the camera root.
void AimAngles(const Controls& c, glm::vec3 aim, float& yaw, float& pitch);
// The signed yaw (degrees) from where the player looks to `wanted`.
float YawError(const Controls& c, float wanted);
// Turns the view by dragging the look pad by what the errors (degrees) ask for.
void Look(const Controls& c, float yawError, float pitchError);
// Holds the stick at `forward` (0..1) straight up from where the thumb went down.
void Walk(const Controls& c, float forward);

// Something to keep away from while walking (a chaser), and how far its pull reaches.
struct Threat {
    glm::vec3 position;
    float radius;
};

// One frame of walking towards target: along the navigation path (or straight when the line
// is clear: a gate opened in play is not in the baked surface), steering away from threats.
// A switch counts as reached once it is under the crosshair within reach + 0.5; any other
// object within reach. True once reached (both fingers are lifted then).
bool DriveTo(const Controls& c, engine::GameObject& target, float reach, const std::vector<Threat>& threats = {});

// How close to a switch the pilot walks before it only aims (interactDistance is 5).
constexpr float SWITCH_WALK_DISTANCE = 3.0f;

} // namespace pilot
