#pragma once
// Canvas: the root of a user-interface layer. Canvases draw in increasing sorting order;
// a nested canvas with overrideSorting draws by its own order, else with its parent's.
#include "engine/core/Component.h"

namespace engine {

class Canvas : public Component {
    ENGINE_TYPE(Canvas, ::engine::Component)
public:
    int SortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    bool OverrideSorting() const { return overrideSorting; }
    void SetOverrideSorting(bool on) { overrideSorting = on; }
    // The order this canvas draws with (its own, or the nearest overriding ancestor's).
    int EffectiveSortingOrder() const;

private:
    int sortingOrder = 0;
    bool overrideSorting = false;
};

} // namespace engine
