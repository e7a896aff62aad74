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
}

namespace engine {

float CanvasScaler::ScaleFactor() const {
    float factor = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
        const glm::vec2 screen = Screen::Size();
        if (screenMatchMode == MatchMode::Expand) {
            glm::vec2 reference = referenceResolution;
            if ((screen.x > screen.y) != (reference.x > reference.y) && screen.x != screen.y)
                reference = {reference.y, reference.x};
            factor = std::min(screen.x / reference.x, screen.y / reference.y);
            return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
        }
        const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        const float logWidth = std::log2(screen.x / referenceResolution.x);
        const float logHeight = std::log2(screen.y / referenceResolution.y);
        factor = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    // A zero or negative factor would put every element at the origin and divide by zero.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

void CanvasScaler::SetScaleFactor(float factor) {
    if (!(factor > 0.0f)) {
        Log::Warning("CanvasScaler on '" + GetGameObject()->Path() + "': scale factor " + std::to_string(factor) +
                     " refused, it must be above 0");
        return;
    }
    scaleFactor = factor;
}

} // namespace engine
