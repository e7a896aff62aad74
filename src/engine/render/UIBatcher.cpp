/*
 * Appends each mesh to shared vertex and index buffers and records runs of one texture as index
 * ranges. Only the newest batch can grow, which preserves painter's order.
 */
#include "engine/render/UIBatcher.h"

#include "engine/render/Texture.h"

namespace engine {

void UIBatcher::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_batches.clear();
}

void UIBatcher::Add(const UIMesh& mesh, const std::shared_ptr<Texture>& texture) {
    if (mesh.Indices().empty()) return;
    const std::shared_ptr<Texture>& tex = texture ? texture : Texture::White();
    if (m_batches.empty() || m_batches.back().texture != tex) m_batches.push_back({tex, uint32_t(m_indices.size()), 0});
    const auto base = uint32_t(m_vertices.size());
    m_vertices.insert(m_vertices.end(), mesh.Vertices().begin(), mesh.Vertices().end());
    // Mesh indices start at 0: index 2 becomes 6 after four stored vertices.
    for (uint32_t i : mesh.Indices()) m_indices.push_back(base + i);
    m_batches.back().indexCount += uint32_t(mesh.Indices().size());
}

} // namespace engine
