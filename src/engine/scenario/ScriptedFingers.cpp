/*
 * Keeps a table of held fingers by key and turns each press, move and release into a touch event
 * for Input. A caller usually gets a point from ElementCentre, which feeds nothing itself, and
 * passes it to Press. Move and Release then act on the entry Press stored, and do nothing but
 * return false without one.
 */
#include "engine/scenario/ScriptedFingers.h"

#include "engine/input/Input.h"
#include "engine/scenario/Scenario.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

#include <map>

namespace engine {

namespace {

struct Finger {
    int id;
    glm::vec2 position;
};

std::map<std::string, Finger>& Fingers() {
    static std::map<std::string, Finger> fingers;
    return fingers;
}

// Climbs the parent chain from node, so node itself counts and a null node gives false.
bool IsSelfOrBelow(const engine::GameObject* node, const engine::GameObject* root) {
    for (const engine::GameObject* g = node; g; g = g->Parent())
        if (g == root) return true;
    return false;
}

// Takes the lowest id no held finger uses: with 100 and 102 held it returns 101, and a released id
// is used again.
int FreeId() {
    int id = ScriptedFingers::FIRST_FINGER;
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [key, f] : Fingers()) taken = taken || f.id == id;
        if (!taken) return id;
    }
    return id;
}

} // namespace

engine::Result<glm::vec2> ScriptedFingers::ElementCentre(const std::string& target, engine::GameObject** element) {
    auto resolved = engine::ResolveTarget(target);
    if (resolved.HasError()) return engine::Failure(resolved.Error());
    engine::GameObject* go = *resolved;
    if (!go->ActiveInTree()) return engine::Failure("expected '" + target + "' on screen, found it inactive");
    const auto* rect = go->GetComponent<engine::RectTransform>();
    if (!rect) return engine::Failure("expected '" + target + "' to be a screen element, found no RectTransform");
    const glm::vec2 centre = engine::UIScreen::Rect(*rect).Center();
    // A hit on a child counts too, such as a label drawn over its button.
    engine::GameObject* top = engine::EventSystem::RaycastTopmost(centre);
    // The press must land on the element or on something inside it, or a finger would miss it.
    if (!top || !IsSelfOrBelow(top, go))
        return engine::Failure("expected '" + target + "' under the finger, found " +
                               (top ? "'" + top->Path() + "'" : "nothing"));
    // Written only on success; after an error the caller's pointer is unchanged.
    if (element) *element = go;
    return centre;
}

int ScriptedFingers::Press(const std::string& key, glm::vec2 at) {
    // Must come before FreeId: the old touch gets its Up, and its id becomes free for the new one.
    Release(key);
    const int id = FreeId();
    Fingers()[key] = Finger{id, at};
    engine::Input::FeedTouch(id, engine::PointerPhase::Down, at);
    return id;
}

bool ScriptedFingers::Move(const std::string& key, glm::vec2 by) {
    auto it = Fingers().find(key);
    if (it == Fingers().end()) return false;
    // Input gets the absolute position, so moves add up: (10, 20) moved by (5, 0) feeds (15, 20).
    it->second.position += by;
    engine::Input::FeedTouch(it->second.id, engine::PointerPhase::Move, it->second.position);
    return true;
}

bool ScriptedFingers::Release(const std::string& key) {
    auto it = Fingers().find(key);
    if (it == Fingers().end()) return false;
    // Up goes out at the last position, before the erase makes the iterator invalid.
    engine::Input::FeedTouch(it->second.id, engine::PointerPhase::Up, it->second.position);
    Fingers().erase(it);
    return true;
}

bool ScriptedFingers::Held(const std::string& key) { return Fingers().count(key) != 0; }

std::optional<glm::vec2> ScriptedFingers::Position(const std::string& key) {
    auto it = Fingers().find(key);
    if (it == Fingers().end()) return std::nullopt;
    return it->second.position;
}

} // namespace engine
