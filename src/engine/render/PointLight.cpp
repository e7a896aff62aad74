/*
 * Computes a light's current colour from its base colour and intensity, scaled by an optional
 * flash timed from OnEnable and by the glow of another renderer's material.
 */
#include "engine/render/PointLight.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>

ENGINE_REFLECT(engine::PointLight) {
    Field("color", &engine::PointLight::color);
    Field("intensity", &engine::PointLight::intensity);
    Field("range", &engine::PointLight::range);
    Field("flash", &engine::PointLight::flash);
    Field("glowSource", &engine::PointLight::glowSource);
}

namespace engine {

void PointLight::OnEnable() { m_enabledAt = Time::GameTime(); }

glm::vec3 PointLight::EffectiveColor() {
    float k = intensity;
    if (flash > 0.0f) {
        const float t = float(Time::GameTime() - m_enabledAt) / flash;
        // a bright start that dies quickly, with a second flicker a third of the way in
        const float fade = std::max(0.0f, 1.0f - t);
        // Halfway through the flash the fade is 0.5, squared to 0.25. The dip to 0.4 ends at t =
        // 0.42, and the jump back up reads as the flicker.
        k *= fade * fade * (t > 0.3f && t < 0.42f ? 0.4f : 1.0f);
    }
    // Without a source or material the factor stays unchanged; a negative glow counts as zero.
    if (MeshRenderer* source = glowSource.Get())
        if (const auto& material = source->CommonMaterial())
            k *= std::max(0.0f, material->GetFloat(Material::GLOW_INTENSITY));
    return color * k;
}

} // namespace engine
