#pragma once
// HudSpace: the room an on-screen marker or label may take without sitting on other HUD: the
// screen rectangles of the texts shown (the glyphs' box, estimated from the font size, not
// the label's whole rectangle) and of the buttons, and the place nearest to where a box
// wants to be that overlaps none of them. Used by the route marker and the distance label.
// Main thread only.
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

class HudSpace {
public:
    // What is shown now: every visible, non-empty text and every button-sized touchable image,
    // except those on `except` objects or below them.
    static std::vector<engine::ScreenRect> Taken(const std::vector<const engine::GameObject*>& except);
    // The glyphs' box of a label on screen (pixels).
    static engine::ScreenRect TextBox(const engine::Text& text);
    // The centre nearest to `wanted` for a box of half size `half` that overlaps none of
    // `taken` (with `gap` pixels between) and stays `margin` pixels inside the screen; the
    // nearest position inside the screen when no place is free.
    static glm::vec2 Clear(glm::vec2 wanted, glm::vec2 half, const std::vector<engine::ScreenRect>& taken,
                           float gap = 6.0f, float margin = 6.0f);
};
