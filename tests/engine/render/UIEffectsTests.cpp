// Built-in sprites and the shadow / outline mesh effects that keep labels readable.
#include "engine/core/GameObject.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/Shadow.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

// Turns u, v in 0..1 into a pixel and reads its last byte, which is the alpha in a four-byte pixel
// and the whole pixel in a one-byte one. The min keeps a u or v of 1 inside: in a texture 128
// wide, u = 1 gives column 128, which is cut to 127.
int AlphaAt(const engine::Texture& t, float u, float v) {
    const int x = std::min(t.Width() - 1, int(u * float(t.Width())));
    const int y = std::min(t.Height() - 1, int(v * float(t.Height())));
    const int bytes = t.PixelBytes();
    return t.Pixels()[(size_t(y) * size_t(t.Width()) + size_t(x)) * size_t(bytes) + size_t(bytes - 1)];
}

TEST(BuiltinSprites, ShapesAreWhiteWithAntiAliasedEdges) {
    // Equal bounds demand an exact alpha; the glow probes get a small range because a fade rarely
    // hits 255 or 0 exactly at a pixel.
    struct Probe {
        const char* name;
        float u, v;
        int minAlpha, maxAlpha;
        const char* why;
    };
    const Probe probes[] = {
        {"builtin:circle", 0.5f, 0.5f, 255, 255, "disc centre"},
        {"builtin:circle", 0.02f, 0.02f, 0, 0, "outside the disc"},
        {"builtin:ring", 0.5f, 0.5f, 0, 0, "the ring is open"},
        {"builtin:ring", 0.5f, 0.07f, 255, 255, "on the ring"},
        {"builtin:rounded", 0.5f, 0.01f, 255, 255, "straight edge reaches the border"},
        {"builtin:rounded", 0.005f, 0.005f, 0, 0, "the corner is cut"},
        {"builtin:crosshair", 0.5f, 0.5f, 255, 255, "centre dot"},
        {"builtin:crosshair", 0.5f, 0.37f, 0, 0, "gap between dot and arm"},
        {"builtin:crosshair", 0.5f, 0.1f, 255, 255, "upper arm"},
        {"glow", 0.5f, 0.5f, 240, 255, "bright middle (prefix optional)"},
        {"glow", 0.5f, 0.0f, 0, 5, "fades out"},
    };
    for (const Probe& p : probes) {
        auto sprite = engine::BuiltinSprite(p.name);
        ASSERT_TRUE(sprite) << p.name;
        const int a = AlphaAt(*sprite, p.u, p.v);
        EXPECT_GE(a, p.minAlpha) << p.name << ": " << p.why;
        EXPECT_LE(a, p.maxAlpha) << p.name << ": " << p.why;
        EXPECT_EQ(sprite->Format(), engine::TextureFormat::Alpha8)
            << "white with coverage, so the image colour tints it";
    }
    auto circle = engine::BuiltinSprite("circle");
    int partial = 0;
    // The loop above found this sprite to be Alpha8, one byte per pixel, so each byte is a pixel's
    // coverage and each comparison adds 0 or 1.
    for (uint8_t a : circle->Pixels()) partial += a > 0 && a < 255;
    EXPECT_GT(partial, 100) << "soft edge pixels";
    // Compares the two returned handles rather than their pixels, so a name with the prefix and
    // one without must lead to the same texture.
    EXPECT_EQ(engine::BuiltinSprite("builtin:circle"), circle) << "made once";
    EXPECT_EQ(engine::BuiltinSprite("builtin:star"), nullptr);
}

TEST(UIShadow, CopiesDrawBehindTheGraphicInTheEffectColour) {
    test::TestWorld t;
    engine::GameObject* go = t.world->CreateGameObject("Label");
    auto* outline = go->AddComponent<engine::Outline>();
    outline->effectColor = {0, 0, 0, 1};
    outline->effectDistance = {2, 2};
    engine::UIMesh mesh;
    mesh.AddQuad({10, 10, 20, 20}, {0, 0, 1, 1}, {255, 255, 255, 128});
    outline->ModifyMesh(mesh);
    // Four shifted copies and the original make five quads: 5 x 4 = 20 vertices and 5 x 6 = 30
    // indices.
    ASSERT_EQ(mesh.VertexCount(), 20);
    ASSERT_EQ(mesh.Indices().size(), 30u);
    // The first copy is shifted by plus the distance on both axes: 10 + 2 = 12.
    EXPECT_EQ(mesh.GetVertex(0).position, glm::vec2(12, 12));
    EXPECT_EQ(mesh.GetVertex(0).color, glm::u8vec4(0, 0, 0, 128)) << "alpha follows the graphic";
    EXPECT_EQ(mesh.GetVertex(16).color, glm::u8vec4(255, 255, 255, 128)) << "the original comes last, on top";
    EXPECT_EQ(mesh.GetVertex(16).position, glm::vec2(10, 10));
    // The four copies take indices 0 to 23 and vertices 0 to 15, so the original starts at index
    // 24 and must point at vertex 16.
    EXPECT_EQ(mesh.Indices()[24], 16u);

    auto* shadow = t.world->CreateGameObject("Other")->AddComponent<engine::Shadow>();
    shadow->SetEnabled(false);
    engine::UIMesh plain;
    plain.AddQuad({0, 0, 5, 5}, {0, 0, 1, 1}, {255, 255, 255, 255});
    // The call is made directly, so ModifyMesh itself has to look at the enabled state.
    shadow->ModifyMesh(plain);
    EXPECT_EQ(plain.VertexCount(), 4) << "a disabled effect changes nothing";
}

} // namespace
