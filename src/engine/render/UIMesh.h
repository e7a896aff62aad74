#pragma once
// The vertices and triangles of one UI graphic, as built before drawing. Mesh effects
// (UIMeshModifier) read and rewrite it; the UIBatcher takes it. Pixels, y up. Plain values.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct UIVertex {
    glm::vec2 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::u8vec4 color{255, 255, 255, 255};
};

// How an image is cut by its fill amount.
enum class ImageFill {
    None,       // the whole image
    Horizontal, // origin 0 left, 1 right
    Vertical,   // origin 0 bottom, 1 top
    Radial360,  // a sweep around the centre; origin 0 bottom, 1 right, 2 top, 3 left
};

class UIMesh {
public:
    void Clear() {
        m_vertices.clear();
        m_indices.clear();
    }
    int VertexCount() const { return int(m_vertices.size()); }
    void AddVertex(const UIVertex& v) { m_vertices.push_back(v); }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { m_indices.insert(m_indices.end(), {a, b, c}); }
    // Vertex i (0 <= i < VertexCount()).
    UIVertex GetVertex(int i) const { return m_vertices[size_t(i)]; }
    void SetVertex(int i, const UIVertex& v) { m_vertices[size_t(i)] = v; }
    // The vertices triangle by triangle (three per triangle, shared vertices repeated).
    void GetVertexStream(std::vector<UIVertex>& out) const;

    const std::vector<UIVertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }

    // Appends a quad; corners bottom-left, top-left, top-right, bottom-right.
    void AddQuad(const glm::vec4& rect, const glm::vec4& uv, glm::u8vec4 color);
    // Appends an image of `rect` (x0, y0, x1, y1) with texture coords `uv` (u0, v0 at the
    // top-left, u1, v1 at the bottom-right) cut by `method`/`amount` (0-1) from `origin`.
    void AddImage(const glm::vec4& rect, const glm::vec4& uv, glm::u8vec4 color, ImageFill method, float amount,
                  int origin, bool clockwise);

    // Multiplies every vertex's alpha by `alpha` (0-1), for alpha groups.
    void MultiplyAlpha(float alpha);

private:
    std::vector<UIVertex> m_vertices;
    std::vector<uint32_t> m_indices;
};

// Converts a 0-1 colour to 8-bit channels (clamped, rounded half to even).
glm::u8vec4 ToColor32(const glm::vec4& color);

} // namespace engine
