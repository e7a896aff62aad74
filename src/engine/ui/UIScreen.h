#pragma once
// Where user-interface elements are on the screen. A canvas tree is laid out in canvas units;
// its root canvas's CanvasScaler gives the scale factor (pixels per canvas unit, 1 without a
// scaler), so the canvas is Screen::Size() / scale units large. Screen positions are pixels
// from the bottom-left corner, as pointer positions are. The renderer's UI pass and the
// event system both use these, so what is drawn is what is hit.
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

namespace engine {

class GameObject;

class UIScreen {
public:
    // Pixels per canvas unit for an element: the scale factor of its top-most canvas (1 when
    // it is under no canvas or the canvas has no scaler).
    static float ScaleFactor(const GameObject& element);
    // Size of the canvas the element lives in, in canvas units.
    static glm::vec2 CanvasSize(const GameObject& element);
    // The element's rectangle in screen pixels.
    static ScreenRect Rect(const RectTransform& rect);
    // Screen position of the element's pivot.
    static glm::vec2 PivotPosition(const RectTransform& rect);
    // Moves the element (changes its anchored position) so that its pivot lands on screen.
    static void SetPivotPosition(RectTransform& rect, glm::vec2 screen);
    // A screen point relative to the element's pivot, in canvas units (the local point in the
    // rectangle, as a touch area uses it).
    static glm::vec2 ScreenToLocal(const RectTransform& rect, glm::vec2 screen);
};

} // namespace engine
