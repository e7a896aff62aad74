#pragma once
// Canvas: the root of a user-interface layer. Canvases draw in increasing sorting order;
// a nested canvas with overrideSorting draws by its own order, else with its parent's.
// Live canvases are kept in a list as they are enabled and disabled, so finding the layers
// costs the same however many other objects the scene holds.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace engine {

class World;

class Canvas : public Component {
    ENGINE_TYPE(Canvas, ::engine::Component)
public:
    ~Canvas() override;

    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool on) { overrideSorting = on; }
    // The order this canvas draws with (its own, or the nearest overriding ancestor's).
    int EffectiveSortingOrder() const;

    void OnEnable() override;
    void OnDisable() override;

    // The UI's draw order, used by the UI pass and by the pointer alike. Layers: the live
    // canvases of `world` that draw on their own (roots, and nested ones that override the
    // sorting), back to front: by effective sorting order, ties in hierarchy order.
    static std::vector<Canvas*> Layers(const World& world);
    // Calls visit(object) for each active object of one layer, depth-first in hierarchy order
    // (later siblings on top), leaving out nested overriding canvases (layers of their own).
    template <class F>
    static void ForEachInLayer(Canvas& layer, F&& visit) {
        VisitLayer(*layer.GetGameObject(), layer, visit);
    }

private:
    void Unlist();

    template <class F>
    static void VisitLayer(GameObject& go, Canvas& layer, F& visit) {
        if (!go.ActiveInTree()) return;
        if (Canvas* nested = go.GetComponent<Canvas>(); nested && nested != &layer && nested->OverrideSorting()) return;
        visit(go);
        for (GameObject* child : go.Children()) VisitLayer(*child, layer, visit);
    }

    int sortingOrder = 0;
    bool overrideSorting = false;
    bool m_listed = false;
};

} // namespace engine
