// The render system on a headless world: a scene and canvases built from components, drawn
// into a screenshot (hidden window) and judged by a few pixels.
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/layout/UIGradient.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

// The window size in pixels, which is also the screenshot's size: the suite writes it to the
// config, and At uses it to index the pixels read back. The coordinates in the tests are worked
// out for 320 by 240, so changing it moves what they sample.
constexpr int kW = 320;
constexpr int kH = 240;

// A test places objects with CameraAt, Canvas and ImageAt, calls Shoot to run one frame and fill
// `shot`, and then samples it with At. At needs an earlier Shoot, because `shot` starts out null.
// gtest makes a new fixture for each test, so worlds are not shared between tests, but the config
// and the screen size are static and outlive them.
class RenderSystemTest : public ::testing::Test {
protected:
    // The size has to be set here and not in SetUp: `t` is a member, so it is constructed before
    // SetUp runs, while this hook runs before the first fixture exists. SetUp checks that the size
    // has arrived.
    static void SetUpTestSuite() {
        engine::Config::Set("window.width", std::to_string(kW));
        engine::Config::Set("window.height", std::to_string(kH));
    }
    // Puts back 1280 by 720 for suites that run later in the same process. The screen size is set
    // as well as the config, since it is static state of its own.
    static void TearDownTestSuite() {
        engine::Config::Set("window.width", "1280");
        engine::Config::Set("window.height", "720");
        engine::Screen::SetSize(1280, 720);
    }

    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `system`
    // without checking it.
    void SetUp() override {
        system = t.world->GetSystem<engine::RenderSystem>();
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(engine::Screen::Width(), kW);
    }

    // The rotation is left at its default, so the camera looks along +Z and an object at the same
    // x and y lands in the middle of the picture.
    engine::GameObject* CameraAt(glm::vec3 position) {
        engine::GameObject* go = t.world->CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition(position);
        go->AddComponent<engine::Camera>();
        return go;
    }

    engine::GameObject* Canvas(const std::string& name, int order) {
        engine::GameObject* go = t.world->CreateGameObject(name);
        go->AddComponent<engine::Canvas>()->SetSortingOrder(order);
        return go;
    }

    // An image in pixel rectangle [x0, x1] x [y0, y1] (y up) of a canvas.
    engine::Image* ImageAt(engine::GameObject* canvas, glm::vec4 r, glm::vec4 color) {
        engine::GameObject* go = t.world->CreateGameObject("Image", canvas->GetTransform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchorOffset = {r.x, r.y};
        rt->sizeOffset = {r.z - r.x, r.w - r.y};
        auto* image = go->AddComponent<engine::Image>();
        image->color = color;
        return image;
    }

    // A new world, with a GL context of its own (what was uploaded to the last one is gone).
    void NextWorld() {
        // The old world must be gone before the next is built; assigning alone would construct the
        // new one first. Pointers to the old world's objects dangle after this, so `system` is
        // fetched again and callers build their scene anew.
        t.world.reset();
        t.world = std::make_unique<engine::World>();
        system = t.world->GetSystem<engine::RenderSystem>();
    }

    // Captures a frame and reads it back.
    void Shoot() {
        // The frame runs before the capture, so components just added have been through an update
        // when they are drawn.
        t.Frames(1);
        // The process id keeps test processes running at the same time from overwriting each
        // other's file.
        const auto path =
            std::filesystem::temp_directory_path() / ("nightchase_rendersystem_" + std::to_string(::getpid()) + ".png");
        auto captured = system->CaptureNow(path.string());
        ASSERT_TRUE(captured.Ok()) << captured.Error();
        auto loaded = engine::Texture::LoadFile(path.string());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        // This texture is only read here and never drawn, so its pixels stay in memory for At.
        shot = *loaded;
        std::filesystem::remove(path);
    }

    // Pixel at (x, y) counted from the bottom-left, as UI positions are.
    glm::ivec3 At(int x, int y) const {
        // Rows are stored from the top, four bytes to a pixel, so y is flipped: At(30, 30) reads
        // row 239 - 30 = 209, at byte (209 * 320 + 30) * 4 = 267640. The alpha byte is dropped.
        const uint8_t* p = &shot->Pixels()[(size_t(kH - 1 - y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // Declared first, so it is destroyed last; `system` points into its world and is not owned
    // here.
    test::TestWorld t;
    engine::RenderSystem* system = nullptr;
    std::shared_ptr<engine::Texture> shot;
};

TEST_F(RenderSystemTest, SceneIsLitAndCanvasesDrawBySortingOrderWithAlphaGroupsAndText) {
    CameraAt({0, 1, -5});
    engine::GameObject* sun = t.world->CreateGameObject("Sun");
    sun->GetTransform()->LookAt({0, 0, 1}); // shines along +Z, onto the faces the camera sees
    sun->AddComponent<engine::Light>();
    auto* settings = t.world->CreateGameObject("Settings")->AddComponent<engine::RenderSettings>();
    // Fog would mix its own colour into the box's face, and the centre pixel is compared exactly.
    settings->fog = false;
    settings->ambientColor = glm::vec3(0.2f);
    engine::GameObject* box = t.world->CreateGameObject("Box");
    box->GetTransform()->SetPosition({0, 1, 0});
    box->AddComponent<engine::MeshRenderer>();

    // The later canvas in the hierarchy sorts below the earlier one.
    engine::GameObject* top = Canvas("Top", 5);
    // Both canvases put a square at the same place, so the pixel at (30, 30) tells which was drawn
    // last. Creating the lower one second rules out creation order as the reason for a pass.
    engine::GameObject* bottom = Canvas("Bottom", 1);
    ImageAt(top, {0, 0, 60, 60}, {0, 0, 1, 1});
    ImageAt(bottom, {0, 0, 60, 60}, {1, 0, 0, 1});
    engine::Image* faded = ImageAt(bottom, {260, 0, 320, 60}, {0, 1, 0, 1});
    faded->GetGameObject()->AddComponent<engine::AlphaGroup>()->alpha = 0.5f;

    engine::GameObject* label = t.world->CreateGameObject("Label", top->GetTransform());
    auto* rt = label->AddComponent<engine::RectTransform>();
    // The anchors span the parent's top edge and the pivot is on that edge, so a size offset of
    // (0, 60) makes a strip as wide as the canvas that hangs 60 pixels down: y from 180 to 240,
    // the rows searched for ink below.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeOffset = {0, 60};
    auto* text = label->AddComponent<engine::Text>();
    text->text = "距离终点: 128米";
    text->fontSize = 30;

    Shoot();
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(255, 255, 255)) << "the box's lit face (0.2 ambient + 1 light, clamped)";
    EXPECT_EQ(At(30, 30), glm::ivec3(0, 0, 255)) << "sorting order 5 draws over 1";
    const glm::ivec3 halfGreen = At(290, 30);
    // Half of full green is 127.5, and half of the background's 10 adds 5, which makes about 133.
    EXPECT_NEAR(halfGreen.g, 128 + 5, 3) << "alpha 0.5 over the night background (0.04 green)";
    int ink = 0;
    // Asking for both red and blue above 200 counts the light glyph pixels and leaves out the dark
    // background (8, 10, 20).
    for (int y = kH - 60; y < kH; ++y)
        for (int x = 0; x < kW; ++x) ink += At(x, y).r > 200 && At(x, y).b > 200;
    EXPECT_GT(ink, 150) << "the label's glyphs";
    EXPECT_LE(system->Stats().drawCalls, 4) << "one scene draw and few UI batches";
}

TEST_F(RenderSystemTest, SharedMeshesAndTexturesDrawAgainInTheNextWorldsWindow) {
    // Shapes and sprites are shared for the whole run; every world has its own GL context.
    for (int round = 0; round < 2; ++round) {
        // Round 0 has already uploaded the box shape and drawn the image in the first context, so
        // round 1 fails if anything still relies on GL objects from there.
        if (round == 1) NextWorld();
        CameraAt({0, 1, -5});
        auto* box = t.world->CreateGameObject("Box")->AddComponent<engine::MeshRenderer>();
        box->GetTransform()->SetPosition({0, 1, 0});
        box->GetMaterial()->SetColor({0, 1, 0, 1});
        // Unlit, so the colour comes out exactly without a light in the scene.
        box->GetMaterial()->SetUnlit(true);
        ImageAt(Canvas("Canvas", 0), {0, 0, 40, 40}, {1, 0, 1, 1});
        Shoot();
        EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(0, 255, 0)) << "round " << round;
        EXPECT_EQ(At(20, 20), glm::ivec3(255, 0, 255)) << "round " << round;
    }
}

TEST_F(RenderSystemTest, ModelsAndFileTexturesLeaveTheCpuOnceDrawnAndComeBackInTheNextWindow) {
    // Once uploaded, a model's vertices and a texture file's pixels live only in GL; the next
    // world's context reads them from their files again and draws the same picture.
    glm::ivec3 first{0};
    for (int round = 0; round < 2; ++round) {
        if (round == 1) NextWorld();
        CameraAt({0, 1, -5});
        const engine::Json desc = engine::Json::parse(R"([{"name": "Crate",
            "transform": {"position": [0, 1, 0], "scale": 3},
            "components": [{"type": "MeshRenderer", "mesh": "Models/Crate", "texture": "Textures/Ground",
                            "unlit": true}]}])");
        engine::GameObject* go = engine::Instantiate(engine::Prefab{"test", "test", desc});
        ASSERT_NE(go, nullptr);
        auto* crate = go->GetComponent<engine::MeshRenderer>();
        // Drawing is what uploads the mesh and the texture and lets go of their data, so the
        // checks on both come after this. The index count and the width must survive it.
        Shoot();
        ASSERT_FALSE(crate->Meshes().empty());
        EXPECT_FALSE(crate->Meshes()[0]->HoldsVertices()) << "round " << round;
        EXPECT_GT(crate->Meshes()[0]->IndexCount(), 0);
        const auto& texture = crate->GetMaterial()->MainTexture();
        ASSERT_TRUE(texture);
        EXPECT_TRUE(texture->Pixels().empty()) << "round " << round;
        EXPECT_GT(texture->Width(), 1);
        if (round == 0) {
            first = At(kW / 2, kH / 2);
            // Without this check, a crate missing in both rounds would leave equal background
            // pixels and the comparison in round 1 would pass.
            EXPECT_NE(first, glm::ivec3(8, 10, 20)) << "the crate covers the middle, not the sky";
        } else {
            EXPECT_EQ(At(kW / 2, kH / 2), first) << "drawn again from the files";
        }
    }
}

TEST_F(RenderSystemTest, BuiltInSpritesPlainImagesAndTextShareOneUIBatch) {
    engine::GameObject* canvas = Canvas("Controls", 0);
    engine::Image* button = ImageAt(canvas, {200, 20, 300, 120}, {1, 0.5f, 0, 1});
    button->sprite = "builtin:circle";
    ImageAt(canvas, {10, 10, 60, 60}, {0, 1, 0, 1});
    engine::Image* ring = ImageAt(canvas, {100, 150, 160, 210}, {1, 1, 1, 1});
    ring->sprite = "builtin:ring";
    engine::GameObject* label = t.world->CreateGameObject("Label", button->GetGameObject()->GetTransform());
    auto* rt = label->AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no size offset make the label fill the button.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeOffset = {0, 0};
    label->AddComponent<engine::Text>()->text = "跳跃";
    Shoot();
    EXPECT_EQ(system->Stats().drawCalls, 1) << "no camera, and the whole UI in one batch";
    // The disc has its centre at (250, 70) and a radius of 50. This point is 45 off on both axes,
    // about 64 away, so it lies in the square but outside the disc; (250, 110) is 40 away and
    // inside.
    EXPECT_EQ(At(205, 25), glm::ivec3(8, 10, 20)) << "outside the disc: the background shows";
    EXPECT_EQ(At(250, 110), glm::ivec3(255, 128, 0)) << "inside the disc, tinted";
    EXPECT_EQ(At(30, 30), glm::ivec3(0, 255, 0));
    EXPECT_EQ(At(130, 180), glm::ivec3(8, 10, 20)) << "the ring is open in the middle";
}

// Alignments outside the nine can only come from code; they are drawn as the nearest of the
// nine. A label that shrinks to fit has a layout of its own: the layout cache's key once added
// 16 to the alignment for it, which overflowed for the largest integer and gave that label the
// layout of another (here, one neither shrunk nor right-aligned).
TEST_F(RenderSystemTest, ALabelThatShrinksToFitGetsItsOwnLayoutWhateverItsAlignment) {
    engine::GameObject* canvas = Canvas("Canvas", 0);
    // Both labels have the same text, font size and box size (100 by 40), so only the alignment
    // and the shrink flag can tell their layouts apart.
    auto label = [&](glm::vec4 r, int alignment, bool shrink) {
        engine::GameObject* go = t.world->CreateGameObject("Label", canvas->GetTransform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchorOffset = {r.x, r.y};
        rt->sizeOffset = {r.z - r.x, r.w - r.y};
        auto* text = go->AddComponent<engine::Text>();
        text->text = "88888888888";
        text->fontSize = 30;
        text->wrap = false;
        text->alignment = static_cast<engine::TextAlign>(alignment);
        text->shrinkToFit = shrink;
    };
    // The sum is done unsigned because signed overflow is undefined. 2147483647 + 16 is
    // 2147483663, which as an int is -2147483633. With this alignment on the label that does not
    // shrink, a key made by adding 16 would be the same for both labels.
    const int wrapped = int(uint32_t(std::numeric_limits<int>::max()) + 16u); // what +16 made of it
    label({0, 20, 100, 60}, wrapped, false);
    label({0, 140, 100, 180}, std::numeric_limits<int>::max(), true);
    Shoot();
    // Counts light pixels with x from x0 up to but not including x1, and y likewise. Starting a
    // few pixels past the box edge at x = 100 leaves room for a glyph's soft edge.
    auto ink = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(x, y).r > 160 && At(x, y).b > 160;
        return n;
    };
    EXPECT_GT(ink(104, kW, 20, 60), 50) << "the first label is too wide for its box and runs past it";
    EXPECT_GT(ink(0, 100, 140, 180), 50) << "the second label is drawn";
    EXPECT_EQ(ink(102, kW, 140, 180), 0) << "and shrunk into its box";
}

TEST_F(RenderSystemTest, GradientEffectRecoloursAnImageInTheUIPass) {
    engine::GameObject* canvas = Canvas("Canvas", 0);
    engine::Image* image = ImageAt(canvas, {0, 0, 320, 240}, {1, 1, 1, 1});
    auto* gradient = image->GetGameObject()->AddComponent<UIGradient>();
    // A key is a colour and its position from 0 to 1; the samples below show that 0 is the bottom
    // of the image. Row 2 is about 1% of the way up, so red is near 252 and blue near 3, within
    // the limits of 240 and 15.
    gradient->gradient.colorKeys = {{{1, 0, 0}, 0.0f}, {{0, 0, 1}, 1.0f}};
    Shoot();
    const glm::ivec3 low = At(160, 2), high = At(160, 237);
    EXPECT_GT(low.r, 240);
    EXPECT_LT(low.b, 15);
    EXPECT_GT(high.b, 240);
    EXPECT_LT(high.r, 15);
}

TEST_F(RenderSystemTest, RendererMaterialCopiesChangeOnlyTheirOwnRenderer) {
    auto shared = std::make_shared<engine::Material>(glm::vec4(0, 1, 0, 1));
    auto* a = t.world->CreateGameObject("A")->AddComponent<engine::MeshRenderer>();
    auto* b = t.world->CreateGameObject("B")->AddComponent<engine::MeshRenderer>();
    a->SetCommonMaterial(shared);
    b->SetCommonMaterial(shared);
    // The first GetMaterial gives the renderer its own copy and later calls return that same one.
    // CommonMaterial on `a` then returns the copy too, while `b` still holds the shared material,
    // whose unset glow reads as 0.
    engine::Material* own = a->GetMaterial();
    own->SetFloat(engine::Material::GLOW_INTENSITY, 2.0f);
    EXPECT_EQ(a->GetMaterial(), own) << "one copy per renderer";
    EXPECT_EQ(a->CommonMaterial().get(), own);
    EXPECT_FLOAT_EQ(b->CommonMaterial()->GetFloat(engine::Material::GLOW_INTENSITY), 0.0f);
    EXPECT_EQ(b->CommonMaterial(), shared);

    // A name that is neither a shape nor a model is reported and draws nothing.
    b->SetMesh("Models/NoSuchThing");
    EXPECT_TRUE(b->Meshes().empty());
    EXPECT_TRUE(t.log.Contains("no shape or model named \"Models/NoSuchThing\""));
}

TEST_F(RenderSystemTest, EveryContentMaterialLoadsAndRenderersNamingOneShareIt) {
    const auto all = engine::Resources::LoadAll<engine::MaterialAsset>("Materials");
    // Guards the loop below, which would pass without checking anything if no materials were
    // found.
    ASSERT_GE(all.size(), 10u);
    for (const auto& asset : all) {
        const auto& material = asset->Get();
        EXPECT_GT(material->Color().a, 0.0f) << asset->ResourcePath();
    }
    EXPECT_FALSE(t.log.Contains("Materials/")) << "no material file has a problem";
    // A totem's runes glow, and flare up brighter when it lights.
    const auto glow = engine::Resources::Load<engine::MaterialAsset>("Materials/TotemRunes");
    ASSERT_TRUE(glow);
    EXPECT_GT(glow->Get()->GetFloat(engine::Material::GLOW_INTENSITY), 0.3f);
    EXPECT_GT(glow->Get()->GetFloat("_LitGlow"), glow->Get()->GetFloat(engine::Material::GLOW_INTENSITY));

    const engine::Json desc = engine::Json::parse(R"([{"name": "Totems", "children": [
        {"name": "T0", "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "material": "Materials/Totem"}]},
        {"name": "T1", "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "material": "Materials/Totem"}]}]}])");
    engine::GameObject* totems = engine::Instantiate(engine::Prefab{"test", "test", desc});
    ASSERT_NE(totems, nullptr);
    auto* a = totems->GetTransform()->Find("T0")->GetGameObject()->GetComponent<engine::MeshRenderer>();
    auto* b = totems->GetTransform()->Find("T1")->GetGameObject()->GetComponent<engine::MeshRenderer>();
    // Compares pointers, so two equal materials loaded separately would fail. CommonMaterial has
    // to be used here, since GetMaterial would give each renderer a copy of its own.
    EXPECT_EQ(a->CommonMaterial(), b->CommonMaterial());
    EXPECT_EQ(a->Meshes().size(), 1u);
}

TEST_F(RenderSystemTest, ParticleEffectsPlayInGameTimeWithoutAWindow) {
    auto* effect = t.world->CreateGameObject("Strike")->AddComponent<engine::ParticleEffect>();
    t.Frames(1);
    EXPECT_TRUE(effect->IsPlaying()) << "plays on awake";
    EXPECT_GT(effect->ParticleCount(), 0);
    // Emission and the last particle's life take two seconds together, so 150 frames are enough as
    // long as a frame lasts more than 2 / 150 s, about 13.3 ms.
    t.Frames(150); // the default second of emission and second of life
    EXPECT_FALSE(effect->IsAlive());
    // Play has to work again on an effect that has run out completely.
    effect->Play();
    t.Frames(1);
    EXPECT_TRUE(effect->IsAlive());
    EXPECT_EQ(system->GetWindow(), nullptr) << "headless: no window until a frame is captured";

    CameraAt({0, 0, -6});
    // No frame runs between adding the camera and this call, so Main must find a camera that has
    // not been updated yet. The projection works without a window too: the origin lies straight
    // ahead, at the middle of the screen and 6 units deep.
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 centre = camera->ProjectToScreen({0, 0, 0});
    EXPECT_NEAR(centre.x, kW / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, kH / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 6.0f, 1e-4f);
}

} // namespace
