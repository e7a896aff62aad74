/*
 * Each LateUpdate walks the children inwards from the chosen edge, keeping a running distance and
 * writing it to anchorOffset.x, which replaces any value set there earlier.
 */
#include "engine/ui/RowLayout.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

ENGINE_REFLECT(engine::RowLayout) {
    Field("fromRight", &engine::RowLayout::fromRight);
    Field("padding", &engine::RowLayout::padding);
    Field("spacing", &engine::RowLayout::spacing);
}

namespace engine {

void RowLayout::LateUpdate() {
    Transform* row = GetTransform();
    const int n = row->ChildCount();
    float edge = padding;
    for (int k = 0; k < n; ++k) {
        Transform* child = row->GetChild(fromRight ? n - 1 - k : k);
        if (!child->GetGameObject()->ActiveSelf()) continue;
        auto* rect = child->GetGameObject()->GetComponent<RectTransform>();
        if (!rect) continue;
        rect->anchorOffset.x = fromRight ? -edge : edge;
        // With padding 10, spacing 5 and a first width of 100, the next child gets 115, or -115
        // from the right.
        edge += rect->sizeOffset.x + spacing;
    }
}

} // namespace engine
