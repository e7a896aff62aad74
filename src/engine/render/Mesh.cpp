/*
 * Holds a mesh's CPU data and makes its GL objects lazily. Bind is the entry point for drawing: it
 * notices a changed context generation, uploads when there is no vertex array, and attaches the
 * instance buffer when it differs from the last one. Upload fills the buffers and, for a
 * remakeable mesh, then empties the CPU arrays; those empty arrays are what later tells it to call
 * the remake function. The GL names are valid only in the context generation stored beside them.
 */
#include "engine/render/Mesh.h"

#include "engine/render/detail/GL.h"
#include "engine/render/detail/InstanceData.h"

#include <array>
#include <cstddef>

namespace engine {

std::shared_ptr<Mesh> Mesh::Create(MeshData data) {
    // Equal corners, as in default MeshData, count as bounds not yet computed; bounds the caller
    // has filled in are kept.
    if (data.boundsMin == data.boundsMax) data.ComputeBounds();
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<Mesh>(new Mesh(std::move(data)));
}

std::shared_ptr<Mesh> Mesh::CreateRemakeable(MeshData data, std::function<MeshData()> remake) {
    std::shared_ptr<Mesh> mesh = Create(std::move(data));
    mesh->m_remake = std::move(remake);
    return mesh;
}

const std::shared_ptr<Mesh>& Mesh::Primitive(PrimitiveShape shape) {
    // One slot per PrimitiveShape, indexed by the enum's value; a new shape needs a larger array.
    static std::array<std::shared_ptr<Mesh>, 6> cache;
    auto& slot = cache[size_t(shape)];
    if (!slot) slot = CreateRemakeable(MeshData::Primitive(shape), [shape] { return MeshData::Primitive(shape); });
    return slot;
}

Mesh::~Mesh() {
    // Names from an earlier context mean nothing in the present one, where the same numbers may
    // belong to other objects, so they are not deleted.
    if (m_context != detail::GLContextGeneration()) return;
    if (m_vao) glDeleteVertexArrays(1, &m_vao);
    if (m_vbo) glDeleteBuffers(1, &m_vbo);
    if (m_ibo) glDeleteBuffers(1, &m_ibo);
    if (m_skinVbo) glDeleteBuffers(1, &m_skinVbo);
}

void Mesh::Upload() {
    // On the first upload the arrays still hold what Create was given, so the remake function is
    // not called. Only the arrays and the index count are replaced; name, colour, bounds and skin
    // were never dropped.
    if (m_remake && m_data.vertices.empty()) {
        // A new context needs the data again: make it as it first was.
        MeshData again = m_remake();
        m_data.vertices = std::move(again.vertices);
        m_data.indices = std::move(again.indices);
        m_data.joints = std::move(again.joints);
        m_data.weights = std::move(again.weights);
        m_indexCount = int(m_data.indices.size());
    }
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    // Bound before any attribute is set, because the vertex array records the pointers below along
    // with the buffer each one reads from.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_data.vertices.size() * sizeof(MeshVertex)), m_data.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Location 9 follows the instance attributes, which Bind puts at 3 to 8.
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    // Both arrays must match the vertex count; otherwise the part gets no skin buffer and
    // attributes 10 and 11 stay disabled.
    if (!m_data.joints.empty() && m_data.joints.size() == m_data.vertices.size() &&
        m_data.weights.size() == m_data.vertices.size()) {
        // A skinned part: its joints (four bytes, read as floats) and weights in a buffer of
        // their own, attributes 10 and 11, which only the skinned programs read.
        const size_t jointBytes = m_data.joints.size() * sizeof(glm::u8vec4);
        const size_t weightBytes = m_data.weights.size() * sizeof(glm::vec4);
        glGenBuffers(1, &m_skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, m_skinVbo);
        // Allocated empty, then filled in two ranges, joints first. With 100 vertices the joints
        // take 400 bytes and the weights 1600, starting at offset 400.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(jointBytes + weightBytes), nullptr, GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(jointBytes), m_data.joints.data());
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(jointBytes), GLsizeiptr(weightBytes), m_data.weights.data());
        glEnableVertexAttribArray(10);
        // GL_FALSE keeps joint numbers whole: joint 7 reaches the shader as 7.0, not 7/255.
        glVertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(glm::u8vec4), nullptr);
        glEnableVertexAttribArray(11);
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), reinterpret_cast<void*>(jointBytes));
    }
    // The index buffer binding is part of the vertex array's state, so this must happen while
    // m_vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_data.indices.size() * sizeof(uint32_t)), m_data.indices.data(),
                 GL_STATIC_DRAW);
    if (m_remake) {
        // The GL copy is the one that is drawn; a phone's GPU memory holds it, not ours.
        std::vector<MeshVertex>().swap(m_data.vertices);
        std::vector<uint32_t>().swap(m_data.indices);
        std::vector<glm::u8vec4>().swap(m_data.joints);
        std::vector<glm::vec4>().swap(m_data.weights);
    }
}

void Mesh::Bind(unsigned instanceBuffer) {
    if (m_context != detail::GLContextGeneration()) {
        // Forgotten without deleting, since they belong to the old context. Zeroing m_vao forces
        // an upload below, and zeroing m_boundInstances makes the instance attributes be set again
        // in the new vertex array.
        m_vao = m_vbo = m_ibo = m_skinVbo = m_boundInstances = 0;
        m_context = detail::GLContextGeneration();
    }
    if (!m_vao) {
        // Upload leaves the new vertex array bound, so both branches end in the same state.
        Upload();
    } else {
        glBindVertexArray(m_vao);
    }
    if (m_boundInstances != instanceBuffer) {
        // The instance attributes live in the VAO, so they are set up once per buffer.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (int column = 0; column < 4; ++column) {
            // A matrix attribute fills four locations, one per column: column 2 goes to location
            // 5, 32 bytes into the model matrix.
            const GLuint loc = GLuint(3 + column);
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(
                loc, 4, GL_FLOAT, GL_FALSE, sizeof(detail::InstanceData),
                reinterpret_cast<void*>(offsetof(detail::InstanceData, model) + sizeof(float) * 4 * size_t(column)));
            // Divisor 1 advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(detail::InstanceData),
                              reinterpret_cast<void*>(offsetof(detail::InstanceData, color)));
        glVertexAttribDivisor(7, 1);
        glEnableVertexAttribArray(8);
        glVertexAttribPointer(8, 2, GL_FLOAT, GL_FALSE, sizeof(detail::InstanceData),
                              reinterpret_cast<void*>(offsetof(detail::InstanceData, glow)));
        glVertexAttribDivisor(8, 1);
        m_boundInstances = instanceBuffer;
    }
}

} // namespace engine
