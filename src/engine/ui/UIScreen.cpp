/*
 * Converts between canvas units, in which RectTransform lays elements out, and screen pixels,
 * using one scale factor per canvas tree.
 */
#include "engine/ui/UIScreen.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

float UIScreen::ScaleFactor(const GameObject& element) {
    const Canvas* top = nullptr;
    // The walk goes on past nested canvases to the outermost one, so a CanvasScaler on an inner
    // canvas has no effect.
    for (const GameObject* g = &element; g; g = g->Parent())
        if (const auto* c = g->GetComponent<Canvas>()) top = c;
    if (!top) return 1.0f;
    const auto* scaler = top->GetGameObject()->GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactor() : 1.0f;
}

glm::vec2 UIScreen::CanvasSize(const GameObject& element) { return Screen::Size() / ScaleFactor(element); }

ScreenRect UIScreen::Rect(const RectTransform& rect) {
    const GameObject& go = *rect.GetGameObject();
    const float scale = ScaleFactor(go);
    ScreenRect r = rect.Rect(Screen::Size() / scale);
    r.min *= scale;
    r.max *= scale;
    return r;
}

glm::vec2 UIScreen::PivotPosition(const RectTransform& rect) {
    const ScreenRect r = Rect(rect);
    return r.min + r.Size() * rect.pivot;
}

void UIScreen::SetPivotPosition(RectTransform& rect, glm::vec2 screen) {
    const float scale = ScaleFactor(*rect.GetGameObject());
    // The pivot moves one for one with anchorOffset, so adding the missing distance in canvas
    // units is enough: at scale 2, a pivot 100 pixels short needs 50 more.
    rect.anchorOffset += (screen - PivotPosition(rect)) / scale;
}

glm::vec2 UIScreen::ScreenToLocal(const RectTransform& rect, glm::vec2 screen) {
    return (screen - PivotPosition(rect)) / ScaleFactor(*rect.GetGameObject());
}

} // namespace engine
