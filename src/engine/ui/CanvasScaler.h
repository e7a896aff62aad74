#pragma once
// CanvasScaler: on a root canvas, decides how many screen pixels one canvas unit takes.
// ConstantPixelSize uses scaleFactor as set; ScaleWithScreenSize fits referenceResolution to
// the screen, blending width and height fits by matchWidthOrHeight (0 width, 1 height) on a
// logarithmic scale, so a 1920 x 1080 layout on a 1280 x 720 screen is scaled by 2/3; or, with
// screenMatchMode Expand, by the smaller of the two fits, so the whole reference rectangle
// stays on the screen (Shrink: the larger). followOrientation swaps the reference's sides on a
// portrait screen (taller than wide), so a 1280 x 720 layout is read as 720 x 1280 there. The
// factor is worked out from the screen's size at each call: it follows a turned phone or a
// resized page.
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"

#include <glm/vec2.hpp>

namespace engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
ENGINE_ENUM_VALUES(ScaleMode, ConstantPixelSize, ScaleWithScreenSize);
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
ENGINE_ENUM_VALUES(ScreenMatchMode, MatchWidthOrHeight, Expand, Shrink);

class CanvasScaler : public Component {
    ENGINE_TYPE(CanvasScaler, ::engine::Component)
public:
    // Pixels per canvas unit on the current screen (always > 0).
    float ScaleFactor() const;
    // Sets the constant factor (ConstantPixelSize); values <= 0 are refused with a warning.
    void SetScaleFactor(float factor);

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                        // ConstantPixelSize
    glm::vec2 referenceResolution{1920.0f, 1080.0f}; // ScaleWithScreenSize, canvas units
    float matchWidthOrHeight = 0.5f;                 // ScaleWithScreenSize, MatchWidthOrHeight, 0..1
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight; // ScaleWithScreenSize
    bool followOrientation = false;                  // ScaleWithScreenSize: sides swapped in portrait
};

} // namespace engine
