#pragma once
// RowLayout: lines up the active children of its element side by side from one edge, each
// child's own width apart plus spacing, so that a hidden child leaves no gap. The children keep
// their anchors and vertical place; the layout sets only their horizontal offset, from the
// right edge (children pivoted and anchored on the right, the last child outermost) or from the
// left (the first child outermost). Runs after every Update, so children shown or hidden in
// their Start are laid out on that first frame. Children are anchored at a point (anchorMin
// equal to anchorMax), so their width is their sizeOffset.x.
#include "engine/core/Component.h"

namespace engine {

class RowLayout : public Component {
    ENGINE_TYPE(RowLayout, ::engine::Component)
public:
    bool fromRight = true; // false: from the left edge
    float padding = 0.0f;  // distance of the outermost child from the edge, canvas units
    float spacing = 0.0f;  // between neighbours, canvas units

    void LateUpdate() override;
};

} // namespace engine
