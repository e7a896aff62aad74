#pragma once
// A mesh ready to draw: its MeshData plus the GL buffers made from it on first draw.
// Shared by every renderer that shows it. Main thread only.
// Meshes that can be made again (the built-in shapes, models from files) keep their vertices
// and indices on the CPU only until they are uploaded; a later GL context makes them again.
#include "engine/core/Result.h"
#include "engine/render/MeshData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    // Wraps mesh data (the GL copy is made when it is first drawn); the data stays on the CPU.
    static std::shared_ptr<Mesh> Create(MeshData data);
    // As Create, but the vertices and indices are dropped from the CPU once uploaded; `remake`
    // gives them again when a new GL context needs them (it is called on the main thread).
    static std::shared_ptr<Mesh> CreateRemakeable(MeshData data, std::function<MeshData()> remake);
    // The shared mesh of a built-in shape.
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveShape shape);
    // The parts of a glTF (.gltf or .glb) model, nodes' transforms applied, in our axes;
    // an error naming the file when it cannot be read or is refused.
    static Result<std::vector<std::shared_ptr<Mesh>>> LoadGltf(const std::string& path);

    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // The mesh data; a remakeable mesh's vertices and indices are empty while only the GL copy
    // holds them (name, base colour and bounds stay).
    const MeshData& Data() const { return m_data; }
    int IndexCount() const { return m_indexCount; }
    // Whether the vertices and indices are on the CPU now.
    bool HoldsVertices() const { return !m_data.vertices.empty(); }

    // Binds the vertex array, making the GL buffers now if needed; needs a current GL context.
    // `instanceBuffer` is attached as the per-instance attributes (model matrix, colour, glow).
    void Bind(unsigned instanceBuffer);

private:
    explicit Mesh(MeshData data) : m_data(std::move(data)), m_indexCount(int(m_data.indices.size())) {}
    void Upload();
    MeshData m_data;
    std::function<MeshData()> m_remake; // empty: the data stays on the CPU
    int m_indexCount = 0;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    unsigned m_ibo = 0;
    unsigned m_skinVbo = 0; // joints and weights of a skinned part
    unsigned m_boundInstances = 0;
    uint64_t m_context = 0; // GL context generation of the names above
};

} // namespace engine
