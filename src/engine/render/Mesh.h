#pragma once
// A mesh ready to draw: its MeshData plus the GL buffers made from it on first draw.
// Shared by every renderer that shows it. Main thread only.
#include "engine/render/MeshData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
public:
    // Wraps mesh data (the GL copy is made when it is first drawn).
    static std::shared_ptr<Mesh> Create(MeshData data);
    // The shared mesh of a built-in shape.
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveShape shape);
    // The parts of a glTF (.gltf or .glb) model, nodes' transforms applied, in our axes;
    // empty with *error set when the file cannot be read.
    static std::vector<std::shared_ptr<Mesh>> LoadGltf(const std::string& path, std::string* error);

    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const MeshData& Data() const { return m_data; }
    int IndexCount() const { return int(m_data.indices.size()); }

    // Binds the vertex array, making the GL buffers now if needed; needs a current GL context.
    // `instanceBuffer` is attached as the per-instance attributes (model matrix, colour, glow).
    void Bind(unsigned instanceBuffer);

private:
    explicit Mesh(MeshData data) : m_data(std::move(data)) {}
    MeshData m_data;
    unsigned m_vao = 0;
    unsigned m_vbo = 0;
    unsigned m_ibo = 0;
    unsigned m_boundInstances = 0;
    uint64_t m_context = 0; // GL context generation of the names above
};

} // namespace engine
