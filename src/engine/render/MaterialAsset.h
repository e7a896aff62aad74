#pragma once
// MaterialAsset: a material kept as content ("Materials/Glow" is
// content/Resources/Materials/Glow.json, type "MaterialAsset"), shared by every renderer that
// names it. Main thread only.
#include "engine/core/Asset.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {

class Material;

class MaterialAsset : public Asset {
    ENGINE_TYPE(MaterialAsset, ::engine::Asset)
public:
    // The material built from the fields (made on first use, then shared).
    const std::shared_ptr<Material>& Get();

private:
    glm::vec4 color{1.0f};
    std::string texture; // resource path of an image ("Textures/Rock"), or empty
    bool unlit = false;
    std::map<std::string, float> floats; // named parameters, "_GlowIntensity" among them

    std::shared_ptr<Material> m_material;
};

} // namespace engine
