#pragma once
// The level pilot: plays the level in front of it as a player would, one frame at a time,
// through the movement stick, the look pad and the interact button of the control window.
// It walks the navigation surface to the totem under the lightning marker and operates it,
// steering away from chasers close by; after the last totem it pulls the one-way levers
// close to it (gates that open a shortcut), walks into the shrine through the death zone's
// doorway and waits at the finish for the chasers that follow it in.
// It plans from what the level shows each frame (the totem manager's index, the levers'
// state), so it picks up where it left off after a revive.
// Two kinds: the test pilot knows where every chaser is and turns as fast as it likes; the
// player-like pilot knows only the chasers it perceives (pilot::Perception: in view with a
// clear line of sight, or heard within 12 m), a quarter of a second late, and turns at most
// 180 degrees a second. Otherwise they play alike.
#include "pilot/Perception.h"

#include <string>

class LevelPilot {
public:
    enum class State { Playing, AtFinish, Won, Dead };
    enum class Kind { Test, PlayerLike };

    explicit LevelPilot(Kind kind = Kind::Test) : kind(kind) {}

    // One frame of play. False with error set when there is nothing to play (no player, no
    // control window, no totem manager).
    bool Tick(State& state, std::string& error);
    // Lifts every finger of the pilot.
    void Release();
    // Hold still (to be caught, to try the revive).
    void SetStandStill(bool value) { standStill = value; }
    // What it is doing now, for logs: "totem 3", "lever Level/GateLever", "finish".
    const std::string& Phase() const { return phase; }

private:
    Kind kind;
    pilot::Perception perception;
    bool standStill = false;
    int tapFrames = 0; // > 0 while the interact tap is down
    bool leversChosen = false;
    bool atFinish = false;
    std::string phase;
};
