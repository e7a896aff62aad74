#pragma once
// The test pilot: scenario steps that play the level as a thumb and a finger would, through
// the movement stick and the look pad of the control window.
//   {"walk_to": T, "reach": r, "timeout": s}  walk along a navigation path to T until it is in
//        reach (a switch or totem: under the crosshair, so the interact button operates it; any
//        other object: within r units, default 1) and stop there
//   {"face": T, "timeout": s}                 turn the view onto T without walking
// T is an object path, "Class.field", or "Class#N": the totem with index N for Totem, the
// N-th component of the class in hierarchy order otherwise. A step fails when the player
// dies on the way, T is hidden or missing, or the time runs out (default 60 s, 10 s for face).
#include "engine/core/GameObject.h"

#include <string>

class Pilot {
public:
    // The scene object a pilot target names, or nullptr with error set.
    static engine::GameObject* ResolveTarget(const std::string& target, std::string& error);
};
