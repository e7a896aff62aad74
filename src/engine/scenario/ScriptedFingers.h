#pragma once
// Fingers that scenario steps put on the screen. They feed the same touch path a player's
// fingers do (engine::Input -> UI event system); each held finger remembers where it is.
#include "engine/core/GameObject.h"
#include "engine/core/Result.h"

#include <glm/vec2.hpp>

#include <optional>
#include <string>

namespace engine {

class ScriptedFingers {
public:
    // Fingers of scenario steps have ids from here up, clear of real ones.
    static constexpr int FIRST_FINGER = 100;

    // The screen centre of an element named by a target ("Class.field" or an object path); an
    // error when there is no such object, or it is inactive, has no screen rectangle, or is
    // covered by another element at that point.
    static engine::Result<glm::vec2> ElementCentre(const std::string& target, engine::GameObject** element = nullptr);

    // Puts a finger down for `key` at `at` (a finger already down for key is lifted first).
    static int Press(const std::string& key, glm::vec2 at);
    // Moves the finger held for key by `by` pixels; false when none is held.
    static bool Move(const std::string& key, glm::vec2 by);
    // Lifts the finger held for key; false when none is held.
    static bool Release(const std::string& key);
    // True while a finger is held for key.
    static bool Held(const std::string& key);
    // Where the finger for key is.
    static std::optional<glm::vec2> Position(const std::string& key);
};

} // namespace engine
