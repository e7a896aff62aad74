#pragma once
// Gradient: a colour ramp over 0..1 from colour keys and alpha keys, as UI authors set them.
// Evaluating outside 0..1 gives the end colours. Plain value.
#include "engine/core/EnumValues.h"
#include "engine/core/TypeInfo.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

struct GradientColorKey {
    glm::vec3 color{1.0f};
    float time = 0.0f; // 0..1
    ENGINE_RECORD(GradientColorKey)
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f; // 0..1
    ENGINE_RECORD(GradientAlphaKey)
};

// Blend: linear between keys; Fixed: each key's value holds until the next key.
enum class GradientMode { Blend = 0, Fixed = 1 };
ENGINE_ENUM_VALUES(GradientMode, Blend, Fixed);

struct Gradient {
    std::vector<GradientColorKey> colorKeys{{glm::vec3(1.0f), 0.0f}, {glm::vec3(1.0f), 1.0f}};
    std::vector<GradientAlphaKey> alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}};
    GradientMode mode = GradientMode::Blend;

    // The colour at t (clamped to 0..1); white when there are no keys.
    glm::vec4 Evaluate(float t) const;

    ENGINE_RECORD(Gradient)
};

} // namespace engine
