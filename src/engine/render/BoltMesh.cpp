/*
 * Turns a few shape numbers and a seed into the triangles of a lightning bolt and hands them to
 * the renderer on the same object. Channel lays out a jagged line of points, AddSegment makes
 * ribbons between two neighbouring points, and MakeBoltMesh runs both for the main channel first
 * and then for each fork. One BoltRandom is passed through it all by reference, so adding,
 * removing or moving a draw changes the rest of the shape for a given seed.
 */
#include "engine/render/BoltMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

ENGINE_REFLECT(engine::BoltMesh) {
    Field("length", &engine::BoltMesh::length);
    Field("segments", &engine::BoltMesh::segments);
    Field("jitter", &engine::BoltMesh::jitter);
    Field("branches", &engine::BoltMesh::branches);
    Field("width", &engine::BoltMesh::width);
    Field("seed", &engine::BoltMesh::seed);
}

namespace engine {

namespace {

// A small generator of its own, so a bolt's shape depends on its seed only.
struct BoltRandom {
    uint32_t state;
    float Next() { // 0..1
        // An xorshift step: a state of zero would stay zero for good, so it must start nonzero.
        // The top 24 bits fit a float exactly, which keeps the result below 1.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state >> 8) / float(1u << 24);
    }
    float Signed() { return Next() * 2.0f - 1.0f; }
};

// Two crossed ribbons from a to b, each with both windings (the renderer culls back faces).
void AddSegment(MeshData& mesh, const glm::vec3& a, const glm::vec3& b, float widthA, float widthB) {
    const glm::vec3 along = b - a;
    // Points that coincide have no direction and normalising would give NaN, so such a segment
    // adds nothing.
    if (glm::length(along) < 1e-5f) return;
    const glm::vec3 dir = glm::normalize(along);
    // The cross product shrinks to zero when the helper lies along dir, so directions close to the
    // y axis use x instead.
    const glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 side1 = glm::normalize(glm::cross(dir, helper));
    const glm::vec3 side2 = glm::cross(dir, side1);
    for (const glm::vec3& side : {side1, side2}) {
        const glm::vec3 normal = glm::cross(side, dir);
        const uint32_t base = uint32_t(mesh.vertices.size());
        const glm::vec3 corners[4] = {a - side * widthA * 0.5f, a + side * widthA * 0.5f, b + side * widthB * 0.5f,
                                      b - side * widthB * 0.5f};
        for (int k = 0; k < 4; ++k) {
            MeshVertex v;
            v.position = corners[k];
            v.normal = normal;
            v.uv = {k == 1 || k == 2 ? 1.0f : 0.0f, k >= 2 ? 1.0f : 0.0f};
            mesh.vertices.push_back(v);
        }
        // The first two triangles face along the normal, the last two are the same ones reversed.
        // They share the four corners, so both faces carry one normal.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) mesh.indices.push_back(base + i);
    }
}

// A jagged path of `count` segments from `from` towards `to`, each kink pushed sideways.
std::vector<glm::vec3> Channel(const glm::vec3& from, const glm::vec3& to, int count, float jitter, BoltRandom& rng) {
    std::vector<glm::vec3> points;
    points.push_back(from);
    for (int i = 1; i < count; ++i) {
        const float t = float(i) / float(count);
        // the wander is widest mid-way, so the ends stay where they belong
        const float spread = jitter * (0.4f + 0.6f * std::sin(t * 3.14159265f));
        glm::vec3 p = glm::mix(from, to, t);
        // Only x and y wander, z keeps its even steps. With 16 segments and jitter 0.7 the first
        // kink moves up to 0.36 on each axis, the middle one up to 0.7.
        p.x += rng.Signed() * spread;
        p.y += rng.Signed() * spread;
        points.push_back(p);
    }
    points.push_back(to);
    return points;
}

} // namespace

MeshData MakeBoltMesh(const BoltShape& shape, uint32_t seed) {
    BoltRandom rng{seed ? seed : 0x9E3779B9u};
    // Small seeds begin with tiny numbers (seed 1 first draws about 0.00006), so four draws are
    // thrown away to mix the bits.
    for (int i = 0; i < 4; ++i) rng.Next();
    MeshData mesh;
    mesh.name = "Bolt";
    const int segments = std::clamp(shape.segments, 2, 64);
    const float length = std::max(0.1f, shape.length);
    // The main channel comes down from the sky to the ground point at the origin.
    const std::vector<glm::vec3> main =
        Channel(glm::vec3(0, 0, length), glm::vec3(0.0f), segments, shape.jitter, rng);
    for (size_t i = 0; i + 1 < main.size(); ++i) {
        const float t = float(i) / float(main.size() - 1);
        AddSegment(mesh, main[i], main[i + 1], shape.width * (1.2f - 0.4f * t), shape.width * (1.2f - 0.4f * (t + 0.06f)));
    }
    // Forks split off the upper three quarters and run down and outwards, thinning to nothing.
    const int branches = std::clamp(shape.branches, 0, 16);
    for (int b = 0; b < branches; ++b) {
        // 16 segments give 17 points, and 17 * 3 / 4 - 1 = 11, so a fork starts at one of points 1
        // to 11, never at the sky end.
        const size_t at = size_t(1 + rng.Next() * float(std::max(1, int(main.size() * 3 / 4) - 1)));
        const glm::vec3 start = main[std::min(at, main.size() - 1)];
        const float angle = rng.Next() * 6.2831853f;
        // At length 20 the reach is 2.4 to 6 units. The lowest start, point 11 of 16, is at z
        // 6.25, so forks of the default shape end above the ground.
        const float reach = length * (0.12f + 0.18f * rng.Next());
        const glm::vec3 end = start + glm::vec3(std::cos(angle) * reach * 0.8f, std::sin(angle) * reach * 0.8f,
                                                -reach * (0.6f + 0.4f * rng.Next()));
        const int count = std::max(2, segments / 3);
        const std::vector<glm::vec3> fork = Channel(start, end, count, shape.jitter * 0.6f, rng);
        for (size_t i = 0; i + 1 < fork.size(); ++i) {
            const float t0 = float(i) / float(fork.size() - 1), t1 = float(i + 1) / float(fork.size() - 1);
            AddSegment(mesh, fork[i], fork[i + 1], shape.width * 0.6f * (1.0f - t0), shape.width * 0.6f * (1.0f - t1));
        }
    }
    mesh.ComputeBounds();
    return mesh;
}

void BoltMesh::Start() {
    auto* renderer = GetGameObject()->GetComponent<MeshRenderer>();
    if (!renderer) return;
    // The shared random numbers are drawn from only when seed is 0.
    const uint32_t shapeSeed = seed ? uint32_t(seed) : uint32_t(Random::Range(1, 0x7fffffff));
    BoltShape shape{length, segments, jitter, branches, width};
    renderer->SetMeshes({Mesh::Create(MakeBoltMesh(shape, shapeSeed))});
}

} // namespace engine
