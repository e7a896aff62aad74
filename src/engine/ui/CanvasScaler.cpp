/*
 * Computes the pixels-per-unit factor afresh at each call from the public fields and the current
 * screen size, with no cached result. Reflection and direct writes can set those fields without
 * passing SetScaleFactor's check, so ScaleFactor validates its own result before returning it.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(engine::CanvasScaler) {
    Field("uiScaleMode", &engine::CanvasScaler::uiScaleMode);
    Field("scaleFactor", &engine::CanvasScaler::scaleFactor);
    Field("referenceResolution", &engine::CanvasScaler::referenceResolution);
    Field("matchWidthOrHeight", &engine::CanvasScaler::matchWidthOrHeight);
    Field("screenMatchMode", &engine::CanvasScaler::screenMatchMode);
    Field("followOrientation", &engine::CanvasScaler::followOrientation);
}

namespace engine {

float CanvasScaler::ScaleFactor() const {
    float factor = scaleFactor;
    // A reference side of zero or less skips the fit and leaves the constant scaleFactor in force.
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
        const glm::vec2 screen = Screen::Size();
        glm::vec2 reference = referenceResolution;
        if (followOrientation && screen.y > screen.x && reference.x > reference.y) reference = {reference.y, reference.x};
        // Blending logarithms averages ratios: a 960 x 1080 screen against 1920 x 1080 gives -1
        // and 0, so a match of 0.5 yields 2^-0.5, about 0.71.
        const float logWidth = std::log2(screen.x / reference.x);
        const float logHeight = std::log2(screen.y / reference.y);
        if (screenMatchMode == ScreenMatchMode::Expand)
            factor = std::exp2(std::min(logWidth, logHeight));
        else if (screenMatchMode == ScreenMatchMode::Shrink)
            factor = std::exp2(std::max(logWidth, logHeight));
        else
            factor = std::exp2(logWidth + (logHeight - logWidth) * std::clamp(matchWidthOrHeight, 0.0f, 1.0f));
    }
    // A zero or negative factor would put every element at the origin and divide by zero.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

void CanvasScaler::SetScaleFactor(float factor) {
    // The negated test also refuses NaN, which a plain factor <= 0 would let through.
    if (!(factor > 0.0f)) {
        Log::Warning("CanvasScaler on '" + GetGameObject()->Path() + "': scale factor " + std::to_string(factor) +
                     " refused, it must be above 0");
        return;
    }
    scaleFactor = factor;
}

} // namespace engine
