/*
 * Builds the built-in shapes as indexed triangles, measures bounding boxes and turns shape names
 * into enum values. Flat faces come from quads, round bodies from rings turned around Y, and a
 * cylinder's ends from discs. The helpers append to the mesh and offset their indices by the
 * vertices already there, so several can build one shape. Triangles run counter-clockwise seen
 * from the side their normals point to.
 */
#include "engine/render/MeshData.h"

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// right and up are half edges, so the quad spans twice their length. Their cross product is the
// facing side, which means swapping them or negating one turns the quad over.
void AddQuad(MeshData& mesh, glm::vec3 centre, glm::vec3 right, glm::vec3 up) {
    const glm::vec3 normal = glm::normalize(glm::cross(right, up));
    const auto base = uint32_t(mesh.vertices.size());
    mesh.vertices.push_back({centre - right - up, normal, {0, 0}});
    mesh.vertices.push_back({centre + right - up, normal, {1, 0}});
    mesh.vertices.push_back({centre + right + up, normal, {1, 1}});
    mesh.vertices.push_back({centre - right + up, normal, {0, 1}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around Y from a profile of (radius, y, normal-in-profile) rings.
struct Ring {
    float radius;
    float y;
    glm::vec2 normal; // (outward, up)
};

// Needs at least two rings, listed from bottom to top; the reverse order would turn the triangles
// inward.
void AddLathe(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
    const auto base = uint32_t(mesh.vertices.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        // Runs one step past the last segment: the seam has two vertices at the same place, with u
        // = 0 and u = 1, so the texture does not run backwards across the final strip.
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * float(s) / float(segments);
            const glm::vec3 dir(std::sin(a), 0.0f, std::cos(a));
            const Ring& ring = rings[r];
            MeshVertex v;
            v.position = dir * ring.radius + glm::vec3(0, ring.y, 0);
            v.normal = glm::normalize(dir * ring.normal.x + glm::vec3(0, ring.normal.y, 0));
            v.uv = {float(s) / float(segments), float(r) / float(rings.size() - 1)};
            mesh.vertices.push_back(v);
        }
    }
    const auto stride = uint32_t(segments + 1);
    for (uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            // a and b lie on one ring, c and d above them on the next. With 6 segments the stride
            // is 7, so from base 0, r = 1 and s = 2 give 9, 10, 16 and 17.
            const uint32_t a = base + r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
        }
    }
}

// The rim gets its own vertices, not those of the side wall, because its normals point along Y and
// the edge must look sharp.
void AddDisc(MeshData& mesh, float y, float radius, bool up, int segments) {
    const auto centre = uint32_t(mesh.vertices.size());
    const glm::vec3 normal(0, up ? 1.0f : -1.0f, 0);
    mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * float(s) / float(segments);
        mesh.vertices.push_back({{std::sin(a) * radius, y, std::cos(a) * radius},
                                 normal,
                                 {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)}});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        const uint32_t a = centre + 1 + s, b = a + 1;
        // The rim runs from +Z towards +X, which is counter-clockwise from above; a disc facing
        // down needs the opposite order.
        if (up)
            mesh.indices.insert(mesh.indices.end(), {centre, a, b});
        else
            mesh.indices.insert(mesh.indices.end(), {centre, b, a});
    }
}

// Rings of a hemisphere cap from the equator (i = 0) to the pole, shifted by `y`.
void CapRings(std::vector<Ring>& rings, float radius, float y, bool top, int steps, bool skipEquator) {
    for (int i = skipEquator ? 1 : 0; i <= steps; ++i) {
        const float a = glm::half_pi<float>() * float(i) / float(steps);
        // The cosine shrinks the ring towards the pole while the sine moves it away from the
        // equator; the same pair is the unit normal.
        const float c = std::cos(a), s = std::sin(a);
        rings.push_back({radius * c, y + (top ? s : -s) * radius, {c, top ? s : -s}});
    }
}

} // namespace

// The match is exact, including case, and out keeps its value when nothing matches.
bool ParsePrimitiveShape(const std::string& text, PrimitiveShape& out) {
    static const std::pair<const char*, PrimitiveShape> names[] = {
        {"Box", PrimitiveShape::Box},           {"Plane", PrimitiveShape::Plane},
        {"Sphere", PrimitiveShape::Sphere},     {"Capsule", PrimitiveShape::Capsule},
        {"Cylinder", PrimitiveShape::Cylinder}, {"Quad", PrimitiveShape::Quad},
    };
    for (const auto& [name, shape] : names) {
        if (text == name) {
            out = shape;
            return true;
        }
    }
    return false;
}

void MeshData::ComputeBounds() {
    if (vertices.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starts from a real vertex, not from zero, so a mesh away from the origin does not get a box
    // stretched to reach it.
    boundsMin = boundsMax = vertices.front().position;
    for (const MeshVertex& v : vertices) {
        boundsMin = glm::min(boundsMin, v.position);
        boundsMax = glm::max(boundsMax, v.position);
    }
}

MeshData MeshData::Primitive(PrimitiveShape shape, int segments) {
    // Fewer than 6 segments are raised to 6, which also leaves the sphere at least 3 steps from
    // pole to pole.
    segments = std::max(segments, 6);
    MeshData mesh;
    switch (shape) {
        case PrimitiveShape::Box:
            mesh.name = "Box";
            // Each face has four vertices of its own, 24 in all, so normals stay flat at the
            // edges.
            AddQuad(mesh, {0, 0, 0.5f}, {0.5f, 0, 0}, {0, 0.5f, 0});
            AddQuad(mesh, {0, 0, -0.5f}, {-0.5f, 0, 0}, {0, 0.5f, 0});
            AddQuad(mesh, {0.5f, 0, 0}, {0, 0, -0.5f}, {0, 0.5f, 0});
            AddQuad(mesh, {-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0.5f, 0});
            AddQuad(mesh, {0, 0.5f, 0}, {0.5f, 0, 0}, {0, 0, -0.5f});
            AddQuad(mesh, {0, -0.5f, 0}, {0.5f, 0, 0}, {0, 0, 0.5f});
            break;
        case PrimitiveShape::Plane:
            mesh.name = "Plane";
            // A square 10 units wide facing +Y, since the half edges are 5 long.
            AddQuad(mesh, {0, 0, 0}, {5.0f, 0, 0}, {0, 0, -5.0f});
            break;
        case PrimitiveShape::Quad:
            mesh.name = "Quad";
            AddQuad(mesh, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
            break;
        case PrimitiveShape::Sphere: {
            mesh.name = "Sphere";
            std::vector<Ring> rings;
            const int steps = segments / 2;
            for (int i = 0; i <= steps; ++i) {
                // Goes from -90 to +90 degrees, giving the bottom-to-top order AddLathe needs; 24
                // segments make 12 steps and 13 rings.
                const float a = glm::pi<float>() * float(i) / float(steps) - glm::half_pi<float>();
                rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), {std::cos(a), std::sin(a)}});
            }
            AddLathe(mesh, rings, segments);
            break;
        }
        case PrimitiveShape::Capsule: {
            mesh.name = "Capsule";
            std::vector<Ring> bottom, rings;
            const int steps = std::max(3, segments / 4);
            // CapRings starts at the equator, so the lower cap is built apart and reversed to
            // begin at its pole. The two equators, at y = -0.5 and 0.5, are joined by the lathe
            // into the straight wall, for a total height of 2.
            CapRings(bottom, 0.5f, -0.5f, false, steps, false);
            rings.assign(bottom.rbegin(), bottom.rend());
            CapRings(rings, 0.5f, 0.5f, true, steps, false);
            AddLathe(mesh, rings, segments);
            break;
        }
        case PrimitiveShape::Cylinder:
            mesh.name = "Cylinder";
            // Both rings have level normals, so the wall shades as round while the discs close it
            // at y = 1 and y = -1.
            AddLathe(mesh, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, segments);
            AddDisc(mesh, 1.0f, 0.5f, true, segments);
            AddDisc(mesh, -1.0f, 0.5f, false, segments);
            break;
    }
    mesh.ComputeBounds();
    return mesh;
}

} // namespace engine
