// UI geometry: image fills (the cool-down mask is a radial one) and the 8-bit colour rounding
// that mesh effects rely on.
#include "engine/render/UIBatcher.h"
#include "engine/render/UIMesh.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Sums half the absolute cross product of two edges of each triangle, so winding doesn't matter.
// Corners (0,0), (100,0), (100,100) give 5000. Overlapping triangles count twice, so an overlap
// shows up as too large an area.
float Area(const engine::UIMesh& mesh) {
    float area = 0.0f;
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    for (size_t k = 0; k < i.size(); k += 3) {
        const glm::vec2 a = v[i[k]].position, b = v[i[k + 1]].position, c = v[i[k + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// True when p lies in one of the mesh's triangles.
bool Covers(const engine::UIMesh& mesh, glm::vec2 p) {
    const auto& v = mesh.Vertices();
    const auto& i = mesh.Indices();
    for (size_t k = 0; k < i.size(); k += 3) {
        const glm::vec2 a = v[i[k]].position, b = v[i[k + 1]].position, c = v[i[k + 2]].position;
        // The sign tells which side of the line from x to y the point p lies on; zero means on the
        // line.
        auto side = [&](glm::vec2 x, glm::vec2 y) { return (y.x - x.x) * (p.y - x.y) - (y.y - x.y) * (p.x - x.x); };
        const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
        // Inside means the same side of all three edges. Both signs are accepted because triangles
        // may wind either way, and a point on an edge counts as covered.
        if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return true;
    }
    return false;
}

// The four numbers are two corners, min x, min y, max x, max y, not a position and a size.
const glm::vec4 kRect{100, 100, 200, 300}; // 100 wide, 200 high
const glm::vec4 kUV{0, 0, 1, 1};
const glm::u8vec4 kWhite{255, 255, 255, 255};

TEST(UIMeshFill, LinearFillsCutFromTheirOrigin) {
    struct Case {
        engine::ImageFill method;
        int origin;
        float amount;
        glm::vec2 inside, outside;
    };
    // With amount 0.3, 30 of the 100 units in x are filled: origin 0 keeps 100 to 130, so 120 is
    // in and 140 is out, while origin 1 keeps 170 to 200. The vertical rows keep half of the
    // height, from low y for origin 0 and from high y for origin 1.
    const Case cases[] = {
        {engine::ImageFill::Horizontal, 0, 0.3f, {120, 200}, {140, 200}},
        {engine::ImageFill::Horizontal, 1, 0.3f, {190, 200}, {160, 200}},
        {engine::ImageFill::Vertical, 0, 0.5f, {150, 150}, {150, 250}},
        {engine::ImageFill::Vertical, 1, 0.5f, {150, 250}, {150, 150}},
    };
    for (const Case& c : cases) {
        engine::UIMesh mesh;
        mesh.AddImage(kRect, kUV, kWhite, c.method, c.amount, c.origin, true);
        // The area shows how much is filled but not from which end; the two probe points settle
        // that.
        EXPECT_NEAR(Area(mesh), 100 * 200 * c.amount, 1e-2);
        EXPECT_TRUE(Covers(mesh, c.inside));
        EXPECT_FALSE(Covers(mesh, c.outside));
    }
    engine::UIMesh empty;
    empty.AddImage(kRect, kUV, kWhite, engine::ImageFill::Horizontal, 0.0f, 0, true);
    // A fill of nothing must add no vertices at all, not a quad of zero width.
    EXPECT_EQ(empty.VertexCount(), 0);
}

TEST(UIMeshFill, RadialFillSweepsFromTheTopClockwiseLikeACoolDownMask) {
    // A square, so swept area is proportional at eighths.
    const glm::vec4 square{0, 0, 100, 100};
    for (int eighths = 1; eighths <= 8; ++eighths) {
        engine::UIMesh mesh;
        mesh.AddImage(square, kUV, kWhite, engine::ImageFill::Radial360, float(eighths) / 8.0f, 2, true);
        // Each eighth is a right triangle with legs of 50, from the centre to an edge's middle and
        // a corner, so its area is 1250; three eighths give 3750.
        EXPECT_NEAR(Area(mesh), 10000.0f * float(eighths) / 8.0f, 0.5f) << eighths << "/8";
    }
    engine::UIMesh quarter;
    quarter.AddImage(square, kUV, kWhite, engine::ImageFill::Radial360, 0.25f, 2, true);
    EXPECT_TRUE(Covers(quarter, {75, 75})) << "clockwise from the top: the upper right quarter";
    EXPECT_FALSE(Covers(quarter, {25, 75}));
    EXPECT_FALSE(Covers(quarter, {75, 25}));

    engine::UIMesh counter;
    counter.AddImage(square, kUV, kWhite, engine::ImageFill::Radial360, 0.25f, 2, false);
    // Same origin, other direction: the quarter left of the top is filled instead.
    EXPECT_TRUE(Covers(counter, {25, 75}));

    // Texture coords follow position: the top-left corner samples the image's top-left.
    engine::UIMesh full;
    // Part of an image rather than 0 to 1, so a fill that ignored the given coordinates would fail
    // below.
    full.AddImage(square, {0.25f, 0.5f, 0.75f, 1.0f}, kWhite, engine::ImageFill::Radial360, 1.0f, 0, true);
    ASSERT_NEAR(Area(full), 10000.0f, 0.5f) << "a full radial fill covers the square";
    // A full sweep must close on itself without a gap or an overlap, wherever it starts and
    // whichever way it turns.
    for (int origin = 0; origin < 4; ++origin)
        for (bool clockwise : {true, false}) {
            engine::UIMesh whole;
            whole.AddImage(square, kUV, kWhite, engine::ImageFill::Radial360, 1.0f, origin, clockwise);
            EXPECT_NEAR(Area(whole), 10000.0f, 0.5f) << "origin " << origin << (clockwise ? " clockwise" : "");
        }
    for (const auto& v : full.Vertices()) {
        EXPECT_NEAR(v.uv.x, 0.25f + 0.5f * v.position.x / 100.0f, 1e-5f);
        // v runs down the image while y runs up: y = 100 gives 0.5, the top of the part, and y = 0
        // gives 1.0.
        EXPECT_NEAR(v.uv.y, 1.0f - 0.5f * v.position.y / 100.0f, 1e-5f);
    }
}

TEST(UIMeshColour, ConvertsTo8BitRoundingAndClamping) {
    // 0.5 x 255 = 127.5 must become 128, where cutting off the fraction would give 127; 1.5 and
    // -0.2 are held to 255 and 0.
    EXPECT_EQ(engine::ToColor32({0.5f, 1.5f, -0.2f, 1.0f}), glm::u8vec4(128, 255, 0, 255));
}

TEST(UIBatcher, MergesNeighboursWithTheSameTextureOnly) {
    // Both textures have the same size and the same pixel argument, so only their identity can
    // keep their quads apart.
    auto a = engine::Texture::FromPixels(2, 2, {});
    auto b = engine::Texture::FromPixels(2, 2, {});
    engine::UIMesh quad;
    quad.AddQuad({0, 0, 10, 10}, kUV, kWhite);
    engine::UIBatcher batcher;
    batcher.Add(quad, a);
    batcher.Add(quad, a);
    batcher.Add(quad, b);
    batcher.Add(quad, a); // painter's order: this one must not join the first batch
    batcher.Add(quad, nullptr);
    batcher.Add(quad, nullptr);
    // The runs are a a, b, a, and the two without a texture.
    ASSERT_EQ(batcher.Batches().size(), 4u);
    EXPECT_EQ(batcher.Batches()[0].indexCount, 12u);
    // A null texture is replaced by the shared white one, and both such quads still merge: 2 x 6 =
    // 12 indices.
    EXPECT_EQ(batcher.Batches()[3].texture, engine::Texture::White());
    EXPECT_EQ(batcher.Batches()[3].indexCount, 12u);
    // Index 6 is the first of the second quad; the first quad has 4 vertices, so its local 0
    // becomes 4.
    EXPECT_EQ(batcher.Indices()[6], 4u) << "indices of later meshes are offset to their vertices";
}

} // namespace
