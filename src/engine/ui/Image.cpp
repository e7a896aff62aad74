#include "engine/ui/Image.h"

#include "engine/core/Reflect.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(engine::Image) {
    Field("color", &engine::Image::color);
    Field("sprite", &engine::Image::sprite);
    // "type" is the component key in content files, so the fill type goes by another name.
    Field("imageType", &engine::Image::type);
    Field("fillMethod", &engine::Image::fillMethod);
    Field("fillAmount", &engine::Image::fillAmount);
    Field("fillClockwise", &engine::Image::fillClockwise);
    Field("pointerTarget", &engine::Image::pointerTarget);
}

namespace engine {

float Image::FillAmount() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

void Image::SetFillAmount(float amount) { fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

} // namespace engine
