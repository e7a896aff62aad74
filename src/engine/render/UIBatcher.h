#pragma once
// Collects the UI graphics of a frame in painter's order and merges neighbours that share a
// texture into one batch (one draw call each). Plain values, main thread.
#include "engine/render/UIMesh.h"

#include <memory>
#include <vector>

namespace engine {

class Texture;

class UIBatcher {
public:
    struct Batch {
        std::shared_ptr<Texture> texture; // never null (white for plain colour)
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };

    void Clear();
    // Appends a graphic on top of everything added before; `texture` null means plain colour.
    void Add(const UIMesh& mesh, const std::shared_ptr<Texture>& texture);

    const std::vector<UIVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    const std::vector<Batch>& Batches() const { return m_batches; }

private:
    std::vector<UIVertex> m_vertices;
    std::vector<uint32_t> m_indices;
    std::vector<Batch> m_batches;
};

} // namespace engine
