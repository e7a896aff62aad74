/*
 * Answers how the groups on an element and its ancestors affect it, by walking up the hierarchy on
 * every query. Nothing is cached, so a changed field counts at the next call.
 */
#include "engine/ui/AlphaGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

#include <algorithm>

ENGINE_REFLECT(engine::AlphaGroup) {
    Field("alpha", &engine::AlphaGroup::alpha);
    Field("interactable", &engine::AlphaGroup::interactable);
    Field("blocksPointer", &engine::AlphaGroup::blocksPointer);
    Field("ignoresOuterGroups", &engine::AlphaGroup::ignoresOuterGroups);
}

namespace engine {
namespace {

// Walks the enabled groups from element upwards until one ignores its parents.
template <class F>
void ForEachGroup(const GameObject& element, F&& f) {
    for (const GameObject* g = &element; g; g = g->Parent()) {
        bool stop = false;
        for (const AlphaGroup* group : g->GetComponents<AlphaGroup>()) {
            if (!group->Enabled()) continue;
            // The callback returns false to end the walk once its answer is settled.
            if (!f(*group)) return;
            // Only noted here, so other groups on the same object still count before the walk
            // stops.
            stop = stop || group->ignoresOuterGroups;
        }
        if (stop) return;
    }
}

} // namespace

float AlphaGroup::EffectiveAlpha(const GameObject& element) {
    float a = 1.0f;
    ForEachGroup(element, [&](const AlphaGroup& g) {
        // Each alpha is clamped first: 1.5 counts as 1, and 0.5 inside 0.5 gives 0.25.
        a *= std::clamp(g.alpha, 0.0f, 1.0f);
        return true;
    });
    return a;
}

bool AlphaGroup::AllowsInteraction(const GameObject& element) {
    bool allowed = true;
    // The assignment is also the return value, so the first false ends the walk and stays the
    // answer.
    ForEachGroup(element, [&](const AlphaGroup& g) { return allowed = g.interactable; });
    return allowed;
}

bool AlphaGroup::BlocksRaycasts(const GameObject& element) {
    bool blocks = true;
    ForEachGroup(element, [&](const AlphaGroup& g) { return blocks = g.blocksPointer; });
    return blocks;
}

} // namespace engine
