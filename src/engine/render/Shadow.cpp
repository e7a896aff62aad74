/*
 * Rebuilds a UI mesh with tinted, shifted duplicates placed before the original triangles. Both
 * ModifyMesh overrides turn effectDistance into pixels with the canvas scale factor, then pass one
 * or four offsets to AddCopies. That method builds a second mesh and moves it over the input, so
 * the source stays intact while it is being read.
 */
#include "engine/render/Shadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIScreen.h"

#include <cmath>

ENGINE_REFLECT(engine::Shadow) {
    Field("effectColor", &engine::Shadow::effectColor);
    Field("effectDistance", &engine::Shadow::effectDistance);
    Field("useGraphicAlpha", &engine::Shadow::useGraphicAlpha);
}

ENGINE_REFLECT(engine::Outline) {}

namespace engine {

void Shadow::AddCopies(UIMesh& mesh, const glm::vec2* offsets, int count) const {
    if (!IsLive() || mesh.VertexCount() == 0) return;
    UIMesh out;
    const glm::u8vec4 tint = ToColor32(effectColor);
    // With four offsets k runs 0 to 4; the last pass must not touch offsets[k], which is past the
    // end.
    for (int k = 0; k <= count; ++k) {
        const bool original = k == count; // copies first, so the graphic draws over them
        const auto base = uint32_t(out.VertexCount());
        for (const UIVertex& v : mesh.Vertices()) {
            UIVertex c = v;
            if (!original) {
                c.position += offsets[k];
                c.color = tint;
                // The default alpha 0.5 becomes 128; on a vertex with alpha 128 the copy gets 128
                // * 128 / 255, about 64.
                if (useGraphicAlpha) c.color.a = uint8_t(std::lround(float(tint.a) * float(v.color.a) / 255.0f));
            }
            out.AddVertex(c);
        }
        const auto& idx = mesh.Indices();
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            out.AddTriangle(base + idx[i], base + idx[i + 1], base + idx[i + 2]);
    }
    mesh = std::move(out);
}

void Shadow::ModifyMesh(UIMesh& mesh) {
    const glm::vec2 offset = effectDistance * UIScreen::ScaleFactor(*GetGameObject());
    AddCopies(mesh, &offset, 1);
}

void Outline::ModifyMesh(UIMesh& mesh) {
    const glm::vec2 d = effectDistance * UIScreen::ScaleFactor(*GetGameObject());
    const glm::vec2 offsets[4] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    AddCopies(mesh, offsets, 4);
}

} // namespace engine
