#pragma once
// RenderSettings: the ambient light and fog of a scene (one per scene; the first live one
// counts). Without one a scene gets the defaults below: a dark blue night with fog.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

class RenderSettings : public Component {
    ENGINE_TYPE(RenderSettings, ::engine::Component)
public:
    glm::vec3 ambientColor{0.26f, 0.28f, 0.38f};
    bool fog = true;
    glm::vec3 fogColor{0.03f, 0.04f, 0.08f}; // the cameras' default background, so the horizon melts into the fog
    float fogStartDistance = 8.0f;           // world units: clear up to here
    float fogEndDistance = 55.0f;            // fully fogged from here
};

} // namespace engine
