#pragma once
// Shadow: a mesh effect that draws a copy of its graphic (text, usually) behind it, moved by
// effectDistance canvas units and tinted effectColor, so labels read over the 3D scene.
// Outline: the same in four directions. Main thread only.
#include "engine/render/MeshEffect.h"

#include <glm/glm.hpp>

namespace engine {

class Shadow : public MeshEffect {
    ENGINE_TYPE(Shadow, ::engine::MeshEffect)
public:
    void ModifyMesh(UIMesh& mesh) override;

    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f}; // canvas units, y up
    bool useGraphicAlpha = true;           // the copy's alpha follows the graphic's

protected:
    // Draws copies at each offset (pixels) behind the original.
    void AddCopies(UIMesh& mesh, const glm::vec2* offsets, int count) const;
};

class Outline : public Shadow {
    ENGINE_TYPE(Outline, ::engine::Shadow)
public:
    void ModifyMesh(UIMesh& mesh) override;
};

} // namespace engine
