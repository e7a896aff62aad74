#pragma once
// AlphaGroup: fades, blocks or unblocks the pointer for, and enables or disables the widgets of
// a whole subtree. Groups multiply down the hierarchy unless one says ignoresOuterGroups.
#include "engine/core/Component.h"

namespace engine {

class GameObject;

class AlphaGroup : public Component {
    ENGINE_TYPE(AlphaGroup, ::engine::Component)
public:
    float alpha = 1.0f;              // 0..1, multiplies the subtree's colours
    bool interactable = true;        // false: buttons and toggles below ignore the pointer
    bool blocksPointer = true;       // false: the pointer passes through the subtree
    bool ignoresOuterGroups = false; // true: groups above this one no longer apply

    // Product of the alphas of the enabled groups over element (itself included), 0..1.
    static float EffectiveAlpha(const GameObject& element);
    // False when an enabled group over element is not interactable.
    static bool AllowsInteraction(const GameObject& element);
    // False when an enabled group over element lets the pointer through.
    static bool BlocksRaycasts(const GameObject& element);
};

} // namespace engine
