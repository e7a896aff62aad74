/*
 * Builds the geometry of one UI graphic by appending to a shared vertex list and a list of
 * triangle indices. AddImage hands whole and straight-cut images to AddQuad and builds a triangle
 * fan itself for radial ones. Indices count from the start of the whole mesh, so each builder
 * notes the vertex count before it pushes its own vertices. GetVertexStream and MultiplyAlpha work
 * on whatever has been added by the time they are called.
 */
#include "engine/render/UIMesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::u8vec4 ToColor32(const glm::vec4& color) {
    // Clamping comes first because converting an out-of-range float to uint8_t is undefined.
    auto channel = [](float v) { return uint8_t(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
}

// One output vertex per index: a lone quad (4 vertices, 6 indices) gives 6, and a vertex that no
// triangle uses is left out.
void UIMesh::GetVertexStream(std::vector<UIVertex>& out) const {
    out.clear();
    out.reserve(m_indices.size());
    for (uint32_t i : m_indices) out.push_back(m_vertices[i]);
}

void UIMesh::AddQuad(const glm::vec4& rect, const glm::vec4& uv, glm::u8vec4 color) {
    const auto base = uint32_t(m_vertices.size());
    // v runs down while y runs up, so the bottom corners take uv.w and the top ones uv.y.
    m_vertices.push_back({{rect.x, rect.y}, {uv.x, uv.w}, color});
    m_vertices.push_back({{rect.x, rect.w}, {uv.x, uv.y}, color});
    m_vertices.push_back({{rect.z, rect.w}, {uv.z, uv.y}, color});
    m_vertices.push_back({{rect.z, rect.y}, {uv.z, uv.w}, color});
    AddTriangle(base, base + 1, base + 2);
    AddTriangle(base + 2, base + 3, base);
}

void UIMesh::AddImage(const glm::vec4& rect, const glm::vec4& uv, glm::u8vec4 color, ImageFill method, float amount,
                      int origin, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (method == ImageFill::None) {
        AddQuad(rect, uv, color);
        return;
    }
    // Besides adding nothing, this keeps the sweep below from being zero, which the corner test
    // divides by.
    if (amount <= 0.0f) return;
    // Texture coords follow positions linearly over the rect.
    auto uvAt = [&](float x, float y) {
        const float tx = rect.z > rect.x ? (x - rect.x) / (rect.z - rect.x) : 0.0f;
        const float ty = rect.w > rect.y ? (y - rect.y) / (rect.w - rect.y) : 0.0f;
        return glm::vec2(uv.x + (uv.z - uv.x) * tx, uv.w + (uv.y - uv.w) * ty);
    };
    if (method == ImageFill::Horizontal || method == ImageFill::Vertical) {
        glm::vec4 r = rect;
        if (method == ImageFill::Horizontal) {
            const float w = (rect.z - rect.x) * amount;
            // Any origin other than 1 counts as left, or as bottom for a vertical cut. With x from
            // 0 to 100, amount 0.25 and origin 1, the quad spans 75 to 100 and its u starts three
            // quarters along.
            if (origin == 1)
                r.x = rect.z - w;
            else
                r.z = rect.x + w;
        } else {
            const float h = (rect.w - rect.y) * amount;
            if (origin == 1)
                r.y = rect.w - h;
            else
                r.w = rect.y + h;
        }
        const glm::vec2 a = uvAt(r.x, r.w), b = uvAt(r.z, r.y);
        AddQuad(r, {a.x, a.y, b.x, b.y}, color);
        return;
    }

    // Radial: a fan from the centre over the swept angle, its rim on the rect's border.
    const glm::vec2 centre((rect.x + rect.z) * 0.5f, (rect.y + rect.w) * 0.5f);
    const glm::vec2 half((rect.z - rect.x) * 0.5f, (rect.w - rect.y) * 0.5f);
    static const float startAngles[4] = {-glm::half_pi<float>(), 0.0f, glm::half_pi<float>(), glm::pi<float>()};
    const float start = startAngles[std::clamp(origin, 0, 3)];
    // With y up, angles grow counter-clockwise, so a clockwise sweep is negative.
    const float sweep = glm::two_pi<float>() * amount * (clockwise ? -1.0f : 1.0f);
    auto rim = [&](float angle) {
        const glm::vec2 d(std::cos(angle), std::sin(angle));
        // Distances along d to the side edges and to the top or bottom edge; the nearer one is the
        // border. The huge value stands in when d runs parallel to an edge pair, so the other pair
        // wins.
        const float sx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float sy = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return centre + d * std::min(sx, sy);
    };
    std::vector<float> angles{start};
    // Corner directions lying strictly inside the sweep, in sweep order.
    const float cornerBase = std::atan2(half.y, half.x);
    // Without a rim vertex at each corner passed, the fan would cut straight across it.
    const float corners[4] = {cornerBase, glm::pi<float>() - cornerBase, glm::pi<float>() + cornerBase,
                              glm::two_pi<float>() - cornerBase};
    std::vector<float> inside;
    // The sweep can end up to two turns from where the corners' angles lie (a full clockwise
    // sweep from the bottom reaches -5/2 pi), so each corner is tried that many turns off.
    for (float c : corners) {
        for (int turn = -2; turn <= 2; ++turn) {
            const float a = c + glm::two_pi<float>() * float(turn);
            // Fraction of the sweep at which the corner lies, positive in either direction. On a
            // square swept clockwise by half from the top, the top-right corner gives (pi/4 -
            // pi/2) / -pi = 0.25. The margins drop corners that coincide with an end, which would
            // add empty triangles.
            const float rel = (a - start) / sweep;
            if (rel > 1e-5f && rel < 1.0f - 1e-5f) inside.push_back(a);
        }
    }
    std::sort(inside.begin(), inside.end(),
              [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
    angles.insert(angles.end(), inside.begin(), inside.end());
    angles.push_back(start + sweep);

    const auto base = uint32_t(m_vertices.size());
    m_vertices.push_back({centre, uvAt(centre.x, centre.y), color});
    for (float a : angles) {
        const glm::vec2 p = rim(a);
        m_vertices.push_back({p, uvAt(p.x, p.y), color});
    }
    // Start and end are both in the list, so there is at least one triangle; a full sweep of a
    // square from an edge's middle has 6 rim vertices and 5 triangles.
    for (uint32_t k = 0; k + 1 < angles.size(); ++k) AddTriangle(base, base + 1 + k, base + 2 + k);
}

// Overwrites the stored alpha, so repeated calls compound: 255 at 0.5 becomes 128, then 64.
void UIMesh::MultiplyAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alpha >= 1.0f) return;
    for (UIVertex& v : m_vertices) v.color.a = uint8_t(std::lround(float(v.color.a) * alpha));
}

} // namespace engine
