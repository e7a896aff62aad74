#pragma once
// CanvasScaler: on a root canvas, decides how many screen pixels one canvas unit takes.
// ConstantPixelSize uses scaleFactor as set; ScaleWithScreenSize fits referenceResolution to
// the screen, blending width and height fits by matchWidthOrHeight (0 width, 1 height) on a
// logarithmic scale, so a 1920 x 1080 layout on a 1280 x 720 screen is scaled by 2/3; with
// screenMatchMode Expand the whole reference fits instead, turned to the screen's orientation
// (its longer side along the screen's longer side): a 1280 x 720 layout fills a 1280 x 720 or
// 720 x 1280 screen, and a wider or taller screen gets a canvas longer than the reference,
// never one that cuts it.
#include "engine/core/Component.h"

#include <glm/vec2.hpp>

namespace engine {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class MatchMode { MatchWidthOrHeight = 0, Expand = 1 };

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
    float matchWidthOrHeight = 0.5f;                 // ScaleWithScreenSize, 0..1
    MatchMode screenMatchMode = MatchMode::MatchWidthOrHeight; // ScaleWithScreenSize
};

} // namespace engine
