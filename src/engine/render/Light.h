#pragma once
// Light: the scene's directional light, shining along its object's +Z. The first live one
// lights the scene. Main thread only.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class Light : public Component {
    ENGINE_TYPE(Light, ::engine::Component)
public:
    const glm::vec3& Color() const { return color; }
    void SetColor(const glm::vec3& c) { color = c; }
    float Intensity() const { return intensity; }
    void SetIntensity(float i) { intensity = i; }

private:
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
};

} // namespace engine
