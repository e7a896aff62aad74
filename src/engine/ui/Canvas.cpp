/*
 * Finds the sorting order of a canvas by climbing through the canvases above it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

ENGINE_REFLECT(engine::Canvas) {
    Field("sortingOrder", &engine::Canvas::sortingOrder);
    Field("overrideSorting", &engine::Canvas::overrideSorting);
}

namespace engine {

int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    while (c) {
        GameObject* parent = c->GetGameObject()->Parent();
        // Climbing ends at an overriding or topmost canvas: order 5 without override, under a root
        // with order 2, gives 2.
        if (!parent || c->overrideSorting) return c->sortingOrder;
        const Canvas* up = parent->FindComponentAbove<Canvas>();
        if (!up) return c->sortingOrder;
        c = up;
    }
    return 0;
}

} // namespace engine
