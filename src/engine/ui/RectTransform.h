#pragma once
// RectTransform: the screen rectangle of a user-interface element, relative to its parent
// element's rectangle (or the canvas): anchors (0..1 of the parent), pivot (0..1 of itself),
// anchored position and size in canvas units (pixels at scale factor 1).
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

class RectTransform : public Component {
    ENGINE_TYPE(RectTransform, ::engine::Component)
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchorOffset{0.0f};
    glm::vec2 sizeOffset{100.0f, 100.0f};

    // Rectangle in canvas units, y up from the bottom-left of the canvas of size canvasSize.
    ScreenRect Rect(glm::vec2 canvasSize) const;
};

} // namespace engine
