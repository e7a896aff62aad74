#pragma once
// PointLight: a small coloured light at its object's position (lamps, totems, a lightning
// strike), falling off to nothing at `range`. The renderer uses the few nearest the camera.
// `glowSource`: the light follows that renderer's glow (its material's "_GlowIntensity"), so a
// totem's light brightens with its runes. `flash` > 0: the light fades out over that many game
// seconds after the object is enabled (a lightning flash). Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

namespace engine {

class MeshRenderer;

class PointLight : public Component {
    ENGINE_TYPE(PointLight, ::engine::Component)
public:
    void OnEnable() override;

    // Colour times intensity now (black once a flash is over).
    glm::vec3 EffectiveColor();
    float Range() const { return range; }
    void SetRange(float r) { range = r; }
    void SetColor(const glm::vec3& c) { color = c; }
    void SetIntensity(float i) { intensity = i; }
    void SetFlash(float seconds) { flash = seconds; }

private:
    glm::vec3 color{1.0f, 0.85f, 0.6f};
    float intensity = 1.0f;
    float range = 8.0f;           // world units
    float flash = 0.0f;           // seconds of fade after enabling; 0: steady
    Ref<MeshRenderer> glowSource; // follow this renderer's glow (optional)

    double m_enabledAt = 0.0;
};

} // namespace engine
