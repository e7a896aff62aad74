// The GL renderer on a real context (Xvfb or, with no display, SDL's offscreen driver), judged
// by the pixels it reads back: lighting, fog, particles, UI fills and text, batching, PNG output.
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSimulation.h"
#include "engine/render/Projection.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/UIBatcher.h"
#include "engine/platform/Window.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <filesystem>

namespace {

// Draws small scenes straight through the GL renderer, without a world or components, and checks
// the pixels and counters that come back. One hidden window and one renderer serve the whole
// suite, since they are opened in the suite's set-up and shared through static pointers. A test
// fills in materials, mesh draws and lighting and passes them to Frame, which clears, draws the
// scene, then the UI if there is one, and reads the picture into pixels. At and the renderer's
// statistics then describe that latest frame.
constexpr int kW = 320;
constexpr int kH = 240;

class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::WindowSettings settings;
        settings.width = kW;
        settings.height = kH;
        settings.hidden = true;
        settings.vsync = false;
        settings.highDpi = false;
        auto opened = engine::Window::Open(settings);
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        window = std::move(opened).Get().release();
        auto created = engine::Renderer::Create();
        ASSERT_TRUE(created.Ok()) << created.Error();
        renderer = std::move(created).Get().release();
    }
    static void TearDownTestSuite() {
        delete renderer;
        delete window;
        renderer = nullptr;
        window = nullptr;
    }

    void SetUp() override {
        if (!renderer) GTEST_FAIL() << "no GL context";
    }

    // Draws one frame of `draws` seen from (0, 1, -5) looking along +Z and reads it back.
    void Frame(const std::vector<engine::MeshDraw>& draws, const engine::SceneLighting& lighting,
               const std::vector<const engine::ParticleSimulation*>& particles = {},
               const engine::UIBatcher* ui = nullptr) {
        // The order matters: the clear must come first, the UI is drawn over the finished scene,
        // and the pixels are read last.
        renderer->BeginFrame({kW, kH}, clear);
        engine::Projection projection;
        const glm::mat4 view = engine::Projection::View(camera, glm::quat(1, 0, 0, 0));
        renderer->DrawScene(view, projection.Matrix(float(kW) / kH), camera, lighting, draws, particles);
        if (ui) renderer->DrawUI(*ui);
        int w = 0, h = 0;
        ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, kW);
        ASSERT_EQ(h, kH);
    }

    // Pixel at (x, y) from the top-left.
    glm::ivec3 At(int x, int y) const {
        // Rows are stored top first, so y counts down from the top edge here, the opposite of UI
        // coordinates. Tests that start from UI or projected positions have to flip y themselves.
        const uint8_t* p = &pixels[(size_t(y) * kW + size_t(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    // The draw keeps a plain pointer to the material, so the material must live until Frame has
    // returned.
    static engine::MeshDraw Box(const engine::Material& material, glm::vec3 at, float scale = 1.0f) {
        engine::MeshDraw d;
        d.mesh = engine::Mesh::Primitive(engine::PrimitiveShape::Box).get();
        d.material = &material;
        // Scaling applies before the move, so the box grows about its own centre: at z = 10 with
        // scale 3 its front face is at 8.5, which is 13.5 from the camera.
        d.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(scale));
        return d;
    }

    static engine::Window* window;
    static engine::Renderer* renderer;
    const glm::vec4 clear{0.0f, 0.0f, 0.0f, 1.0f};
    const glm::vec3 camera{0, 1, -5};
    // Four bytes per pixel, overwritten by each Frame call.
    std::vector<uint8_t> pixels;
};

engine::Window* RendererTest::window = nullptr;
engine::Renderer* RendererTest::renderer = nullptr;

TEST_F(RendererTest, FacesTowardsTheLightAreBrighterThanAmbientOnlyFaces) {
    engine::Material grey({0.8f, 0.8f, 0.8f, 1.0f});
    engine::SceneLighting light;
    light.ambient = glm::vec3(0.2f);
    light.lightColor = glm::vec3(0.8f);
    // Light travelling along +Z hits the face that looks at the camera (its -Z face).
    light.lightDirection = {0, 0, 1};
    Frame({Box(grey, {0, 1, 0})}, light);
    const glm::ivec3 lit = At(kW / 2, kH / 2);
    EXPECT_NEAR(lit.r, 204, 3) << "0.8 * (0.2 + 0.8)";
    EXPECT_EQ(At(5, 5), glm::ivec3(0, 0, 0)) << "background keeps the clear colour";

    // Now the light travels towards the camera and hits the far side of the box, so the visible
    // face keeps its ambient part: 0.8 * 0.2 * 255 is about 41.
    light.lightDirection = {0, 0, -1};
    Frame({Box(grey, {0, 1, 0})}, light);
    EXPECT_NEAR(At(kW / 2, kH / 2).r, 41, 3) << "0.8 * 0.2: ambient only";

    // The box is seen from in front, so the picture would be empty if front faces were culled.
    engine::Material unlit({0.0f, 1.0f, 0.0f, 1.0f});
    unlit.SetUnlit(true);
    Frame({Box(unlit, {0, 1, 0})}, light);
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(0, 255, 0));
}

TEST_F(RendererTest, FogBlendsDistantSurfacesIntoTheFogColourAndGlowShowsThrough) {
    engine::Material white({1, 1, 1, 1});
    white.SetUnlit(true);
    engine::SceneLighting night;
    night.fog = true;
    night.fogColor = {0.0f, 0.0f, 1.0f};
    // Fog grows linearly between these two distances. At 13.5 it is (13.5 - 5) / (25 - 5) = 0.425,
    // which leaves 0.575 * 255, about 147, of the white surface's red; blue stays full because the
    // fog itself is blue.
    night.fogStart = 5.0f;
    night.fogEnd = 25.0f;

    Frame({Box(white, {0, 1, -1}, 0.5f)}, night); // 4 units away: clear of fog
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(255, 255, 255));
    Frame({Box(white, {0, 1, 10}, 3.0f)}, night); // front face 13.5 away: 42.5% fogged
    const glm::ivec3 mid = At(kW / 2, kH / 2);
    EXPECT_NEAR(mid.r, 146, 4);
    EXPECT_NEAR(mid.b, 255, 1);
    Frame({Box(white, {0, 1, 40}, 6.0f)}, night); // beyond the end: only fog
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(0, 0, 255));

    engine::Material glowing({1, 0, 0, 1});
    glowing.SetUnlit(true);
    glowing.SetFloat(engine::Material::GLOW_INTENSITY, 1.0f);
    // The same box and distance as the fully fogged case, so any red in the pixel comes from the
    // glow.
    Frame({Box(glowing, {0, 1, 40}, 6.0f)}, night);
    EXPECT_GT(At(kW / 2, kH / 2).r, 90) << "a glowing surface stays visible in full fog";
}

TEST_F(RendererTest, SameMeshAndTextureShareOneDrawCallWhateverTheirColours) {
    std::vector<engine::Material> materials;
    // The materials are complete before a draw takes the address of one, because a growing vector
    // moves its elements and would leave the draws with dangling pointers.
    for (int i = 0; i < 100; ++i) materials.emplace_back(glm::vec4(float(i) / 100.0f, 0.5f, 0.5f, 1.0f));
    std::vector<engine::MeshDraw> draws;
    // Lays the boxes out in rows of ten: number 37 goes to x = 7 - 4.5 = 2.5 and y = 3 * 0.5 =
    // 1.5.
    for (int i = 0; i < 100; ++i)
        draws.push_back(Box(materials[size_t(i)], {float(i % 10) - 4.5f, float(i / 10) * 0.5f, 8.0f}, 0.3f));
    Frame(draws, {});
    // one draw for the moon's shadow map, one for the picture
    EXPECT_EQ(renderer->Stats().shadowDrawCalls, 1);
    EXPECT_EQ(renderer->Stats().drawCalls, 2);
    EXPECT_EQ(renderer->Stats().shadowCasters, 100);
    EXPECT_EQ(renderer->Stats().meshes, 100);
    // A box has 12 triangles, so 100 boxes make 1200; the shadow pass does not add to this figure.
    EXPECT_EQ(renderer->Stats().triangles, 1200);

    // A new texture splits a batch even though the mesh is the same box.
    auto texture = engine::Texture::FromPixels(1, 1, {255, 0, 0, 255});
    engine::Material textured;
    textured.SetMainTexture(texture);
    engine::Material sphere({1, 1, 1, 1});
    draws.push_back(Box(textured, {0, 3, 8}));
    engine::MeshDraw ball = Box(sphere, {2, 3, 8});
    // Takes the material and placement from Box and swaps the mesh, which makes the third group.
    ball.mesh = engine::Mesh::Primitive(engine::PrimitiveShape::Sphere).get();
    draws.push_back(ball);
    Frame(draws, {});
    // The total includes the shadow draws, so they are subtracted to get the draws of the picture
    // itself.
    EXPECT_EQ(renderer->Stats().drawCalls - renderer->Stats().shadowDrawCalls, 3)
        << "boxes, the textured box, the sphere";
    EXPECT_EQ(renderer->Stats().shadowDrawCalls, 3);
}

TEST_F(RendererTest, TheMoonCastsShadowsAndPointLightsLightWhatIsNearThem) {
    // A floor seen from above the camera line, the moon straight overhead, a box floating over
    // the floor's middle: the floor under the box is dark, the floor beside it lit.
    engine::Material grey({0.8f, 0.8f, 0.8f, 1.0f});
    engine::MeshDraw floor = Box(grey, {0, -0.5f, 4});
    // Box scales evenly, so the model is replaced to get a wide slab: 12 x 1 x 12 around y = -0.5,
    // which puts its top surface at y = 0.
    floor.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 4)), glm::vec3(12, 1, 12));
    // The box floats from y = 0.7 to 1.7, high enough for the camera to see the floor point
    // beneath it.
    engine::MeshDraw blocker = Box(grey, {0, 1.2f, 2.5f}, 1.0f);
    engine::SceneLighting moon;
    moon.ambient = glm::vec3(0.1f);
    moon.lightColor = glm::vec3(0.8f);
    moon.lightDirection = {0, -1, 0};
    Frame({floor, blocker}, moon);
    // the floor point right under the box, and one well to its side, on the same screen row
    const engine::Projection projection;
    // Projects with the same default projection and camera that Frame uses; if either changed
    // there, the pixels looked up here would no longer match. WorldToScreen counts y from the
    // bottom and At from the top, hence the flip.
    auto screen = [&](glm::vec3 p) {
        const glm::vec3 s = projection.WorldToScreen(p, camera, glm::quat(1, 0, 0, 0), {float(kW), float(kH)});
        return glm::ivec2(int(s.x), kH - 1 - int(s.y));
    };
    const glm::ivec2 under = screen({0, 0, 2.5f}), beside = screen({2.5f, 0, 2.5f});
    const int shaded = At(under.x, under.y).r, lit = At(beside.x, beside.y).r;
    EXPECT_NEAR(lit, 184, 4) << "0.8 * (0.1 + 0.8)";
    EXPECT_NEAR(shaded, 20, 4) << "ambient only in the shadow";
    // The same scene without shadows, which proves that the dark spot came from the shadow and not
    // from the angle or the box itself.
    moon.shadows = false;
    Frame({floor, blocker}, moon);
    EXPECT_NEAR(At(under.x, under.y).r, lit, 2) << "no shadow map, no shadow";

    // No moon: a point light over the floor's left half lights it and fades out at its range.
    engine::SceneLighting dark;
    dark.ambient = glm::vec3(0.0f);
    dark.lightColor = glm::vec3(0.0f);
    // The light hangs 0.5 above the floor with a range of 3. The near point is 0.5 away, the far
    // one about 5, and with no ambient or moon light the far one must be exactly black.
    dark.pointLights.push_back({{-2.5f, 0.5f, 2.5f}, glm::vec3(1.0f), 3.0f});
    Frame({floor}, dark);
    const glm::ivec2 near = screen({-2.5f, 0, 2.5f}), far = screen({2.5f, 0, 2.5f});
    EXPECT_GT(At(near.x, near.y).r, 100);
    EXPECT_EQ(At(far.x, far.y).r, 0) << "beyond the light's range";
    EXPECT_EQ(renderer->Stats().pointLights, 1);
}

// The moon straight overhead over a floor seen from the camera: which floor points lie in shadow.
class ShadowMapTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        floor = Box(grey, {0, -0.5f, 4});
        floor.model = glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(0, -0.5f, 4)), glm::vec3(12, 1, 12));
        moon.ambient = glm::vec3(0.1f);
        moon.lightColor = glm::vec3(0.8f);
        moon.lightDirection = {0, -1, 0};
    }
    // The floor's red right under (x, 0, z): about 20 in shadow, 184 in moonlight.
    int FloorAt(float x, float z) const {
        const engine::Projection projection;
        const glm::vec3 s =
            projection.WorldToScreen({x, 0, z}, camera, glm::quat(1, 0, 0, 0), {float(kW), float(kH)});
        return At(int(s.x), kH - 1 - int(s.y)).r;
    }
    engine::Material grey{{0.8f, 0.8f, 0.8f, 1.0f}};
    engine::MeshDraw floor;
    engine::SceneLighting moon;
};

TEST_F(ShadowMapTest, StillCastersAreDrawnOnceAndMovingOnesEachFrameWhereTheyAreNow) {
    const glm::vec3 a{0, 1.2f, 2.5f}, b{2.5f, 1.2f, 2.5f}, c{-2.5f, 1.2f, 2.5f};
    for (int i = 0; i < 3; ++i) Frame({floor, Box(grey, a)}, moon);
    EXPECT_LT(FloorAt(a.x, a.z), 40);
    EXPECT_FALSE(renderer->Stats().shadowMapRedrawn) << "nothing moved: the map stands";
    EXPECT_EQ(renderer->Stats().shadowDrawCalls, 0);

    // The box moves: the still map is drawn again without it, the box over a copy of it.
    Frame({floor, Box(grey, b)}, moon);
    EXPECT_TRUE(renderer->Stats().shadowMapRedrawn);
    EXPECT_GT(FloorAt(a.x, a.z), 160) << "no shadow left where the box stood";
    EXPECT_LT(FloorAt(b.x, b.z), 40);
    // It keeps moving: only the box is drawn, and where it was the still map shows through again.
    Frame({floor, Box(grey, c)}, moon);
    EXPECT_FALSE(renderer->Stats().shadowMapRedrawn);
    EXPECT_EQ(renderer->Stats().shadowDrawCalls, 1);
    EXPECT_GT(FloorAt(b.x, b.z), 160);
    EXPECT_LT(FloorAt(c.x, c.z), 40);
    // Gone: its last place is cleared too.
    Frame({floor}, moon);
    EXPECT_GT(FloorAt(c.x, c.z), 160);
    EXPECT_GT(FloorAt(a.x, a.z), 160);

    // The moon turns: everything is drawn again from where it now shines.
    for (int i = 0; i < 2; ++i) Frame({floor, Box(grey, a)}, moon);
    moon.lightDirection = glm::normalize(glm::vec3(1, -1, 0));
    Frame({floor, Box(grey, a)}, moon);
    EXPECT_TRUE(renderer->Stats().shadowMapRedrawn);
    EXPECT_GT(FloorAt(a.x, a.z), 100) << "the shadow fell away from right under the box";
    EXPECT_LT(FloorAt(a.x + 1.2f, a.z), 40);
}

TEST_F(ShadowMapTest, WhatTheCameraDoesNotSeeIsNotDrawnButStillCastsItsShadow) {
    // high over the floor, above the top of the view
    const glm::vec3 over{0, 9.0f, 2.5f};
    Frame({floor, Box(grey, over), Box(grey, {0, 1, -9})}, moon); // and one behind the camera
    EXPECT_EQ(renderer->Stats().culled, 2);
    EXPECT_EQ(renderer->Stats().drawCalls - renderer->Stats().shadowDrawCalls, 1) << "the floor only";
    EXPECT_LT(FloorAt(over.x, over.z), 40);
    EXPECT_GT(FloorAt(2.5f, over.z), 160);
}

TEST_F(RendererTest, TheNightSkyFillsOnlyWhatNoMeshCovers) {
    engine::Material red({1, 0, 0, 1});
    red.SetUnlit(true);
    engine::SceneLighting night;
    night.sky = true;
    // The sky takes this colour at the horizon: 0.3 * 255 is about 77 in blue.
    night.fogColor = {0.1f, 0.2f, 0.3f};
    night.lightColor = glm::vec3(0.0f);
    Frame({Box(red, {0, 1, 0})}, night);
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(255, 0, 0)) << "the box stays in front of the sky";
    // at the horizon (the camera looks level) the sky is the fog colour; above it, darker
    const glm::ivec3 horizon = At(10, kH / 2), high = At(10, 2);
    EXPECT_NEAR(horizon.b, 77, 6);
    EXPECT_LT(high.b, horizon.b);
    EXPECT_NE(At(10, kH / 2), glm::ivec3(0, 0, 0)) << "not the clear colour";
}

TEST_F(RendererTest, TransparentSurfacesBlendOverWhatIsBehind) {
    engine::Material red({1, 0, 0, 1});
    red.SetUnlit(true);
    engine::Material glass({0, 0, 1, 0.5f});
    glass.SetUnlit(true);
    // The glass is listed first although it is in front, so the even mix of red and blue appears
    // only if the renderer draws opaque surfaces before transparent ones, whatever their order in
    // the list.
    Frame({Box(glass, {0, 1, -2}, 0.5f), Box(red, {0, 1, 2}, 2.0f)}, {});
    const glm::ivec3 c = At(kW / 2, kH / 2);
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_NEAR(c.b, 128, 2);
}

TEST_F(RendererTest, ParticlesGlowAdditivelyAndVanishAfterTheirLifetime) {
    engine::ParticleSettings burst;
    burst.duration = 0.2f;
    burst.burstCount = 30;
    // No speed and a tiny shape keep the 30 particles on one spot, so that they overlap at the
    // centre pixel. Equal start and end colours take ageing out of the brightness.
    burst.startSpeed = 0.0f;
    burst.startSize = 1.5f;
    burst.startLifetime = 0.5f;
    burst.shapeSize = glm::vec3(0.01f);
    burst.startColor = {1.0f, 0.9f, 0.3f, 1.0f};
    burst.endColor = {1.0f, 0.9f, 0.3f, 1.0f};
    engine::ParticleSimulation sim(burst);
    sim.Play();
    // Play alone creates nothing; a short step is needed for the burst to appear before the frame
    // is drawn.
    sim.Update(0.01f, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(sim.Particles().size(), 30u);
    Frame({}, {}, {&sim});
    const glm::ivec3 centre = At(kW / 2, kH / 2);
    EXPECT_GT(centre.r, 200) << "30 overlapping billboards add up";
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_EQ(renderer->Stats().particles, 30);

    // The step is longer than both the 0.2 s cycle and the 0.5 s lifetime, so the old particles
    // die and no new ones follow. An empty simulation must then cost no draw call.
    sim.Update(0.6f, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(sim.IsAlive());
    Frame({}, {}, {&sim});
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(0, 0, 0));
    EXPECT_EQ(renderer->Stats().drawCalls, 0);
}

TEST_F(RendererTest, UIDrawsOnTopWithRadialFillsAndTextInOneBatch) {
    auto opened = engine::GlyphAtlas::Open(engine::DEFAULT_FONT_PATH, 0);
    ASSERT_TRUE(opened.Ok()) << opened.Error();
    auto atlas = std::move(opened).Get();
    engine::UIBatcher batcher;
    engine::UIMesh mesh;
    // A dark panel from the atlas's white block, a radial cool-down quarter, white text.
    mesh.AddImage({0, 0, 160, 120}, atlas->WhiteUV(), {40, 40, 40, 255}, engine::ImageFill::None, 1, 0, true);
    mesh.AddImage({160, 120, 320, 240}, atlas->WhiteUV(), {255, 0, 0, 255}, engine::ImageFill::Radial360, 0.25f, 2,
                  true);
    const engine::TextLayoutResult text = engine::LayoutText(*atlas, "图腾", {40}, {0, 0, 160, 120});
    for (const engine::GlyphQuad& q : text.quads) mesh.AddQuad(q.rect, q.uv, {255, 255, 255, 255});
    batcher.Add(mesh, atlas->FirstPage());

    engine::Material grey({0.4f, 0.4f, 0.4f, 1});
    grey.SetUnlit(true);
    Frame({Box(grey, {0, 1, 30}, 40.0f)}, {}, {}, &batcher); // fills the view behind the UI
    EXPECT_EQ(renderer->Stats().drawCalls, 2) << "one scene draw, one UI batch";
    // UI y is up; pixel rows are counted from the top.
    EXPECT_EQ(At(300, 20), glm::ivec3(255, 0, 0)) << "upper right of the radial image is filled";
    EXPECT_EQ(At(180, 20), glm::ivec3(102, 102, 102)) << "upper left of it is not";
    EXPECT_EQ(At(300, 100), glm::ivec3(102, 102, 102)) << "nor its lower right";
    int white = 0;
    for (int y = 120; y < kH; ++y)
        for (int x = 0; x < 160; ++x) white += At(x, y) == glm::ivec3(255, 255, 255);
    EXPECT_GT(white, 100) << "the text's strokes are drawn in the panel";
    EXPECT_EQ(At(159, 239), glm::ivec3(40, 40, 40)) << "panel corner";
}

TEST_F(RendererTest, ScreenshotPngHoldsTheFrameTopRowFirst) {
    engine::UIBatcher batcher;
    engine::UIMesh top;
    top.AddQuad({0, kH - 10.0f, float(kW), float(kH)}, {0, 0, 1, 1}, {0, 255, 0, 255});
    batcher.Add(top, nullptr);
    Frame({}, {}, {}, &batcher);
    const auto path = std::filesystem::temp_directory_path() / "nightchase_screenshot_test.png";
    auto written = engine::WritePng(path.string(), kW, kH, pixels);
    ASSERT_TRUE(written.Ok()) << written.Error();
    auto loaded = engine::Texture::LoadFile(path.string());
    ASSERT_TRUE(loaded.Ok()) << loaded.Error();
    auto png = *loaded;
    EXPECT_EQ(png->Width(), kW);
    EXPECT_EQ(png->Height(), kH);
    EXPECT_EQ(png->Pixels()[1], 255) << "the first row is the top one, where the green bar is";
    EXPECT_EQ(png->Pixels()[(size_t(kH - 1) * kW) * 4 + 1], 0);
    std::filesystem::remove(path);
    EXPECT_TRUE(engine::WritePng("/nonexistent/dir/x.png", kW, kH, pixels).HasError());
}

} // namespace

// A skinned mesh is posed by its joints' matrices in the vertex shader, each object with its
// own: the same box drawn twice, moved 1.5 units either way by its joint, shows on both sides
// and not in the middle; without a pose it stands where its vertices are (the middle).
TEST_F(RendererTest, SkinnedMeshesArePosedOnTheGpuEachByItsOwnJoints) {
    engine::MeshData box = engine::MeshData::Primitive(engine::PrimitiveShape::Box);
    auto skin = std::make_shared<engine::SkinData>();
    skin->skeleton.joints.resize(2);
    skin->skeleton.joints[1].parent = 0;
    skin->skeleton.order = {0, 1};
    box.skin = skin;
    box.joints.assign(box.vertices.size(), glm::u8vec4(1, 0, 0, 0));
    box.weights.assign(box.vertices.size(), glm::vec4(1, 0, 0, 0));
    const auto mesh = engine::Mesh::Create(box);
    engine::Material green({0.0f, 1.0f, 0.0f, 1.0f});
    green.SetUnlit(true);
    engine::SceneLighting light;
    light.shadows = false;
    auto draw = [&](const glm::mat4* joints) {
        engine::MeshDraw d;
        d.mesh = mesh.get();
        d.material = &green;
        d.model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 1, 0));
        d.joints = joints;
        d.jointCount = joints ? 2 : 0;
        return d;
    };
    const glm::mat4 left[2] = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(-1.5f, 0, 0))};
    const glm::mat4 right[2] = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(1.5f, 0, 0))};
    const int side = 62; // pixels from the middle for 1.5 units at 5 units away
    Frame({draw(left), draw(right)}, light);
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(0, 0, 0)) << "posed away from the middle";
    EXPECT_EQ(At(kW / 2 - side, kH / 2), glm::ivec3(0, 255, 0));
    EXPECT_EQ(At(kW / 2 + side, kH / 2), glm::ivec3(0, 255, 0)) << "the second object keeps its own pose";
    EXPECT_EQ(renderer->Stats().drawCalls, 2) << "one draw each (and nothing else drawn)";
    Frame({draw(nullptr)}, light);
    EXPECT_EQ(At(kW / 2, kH / 2), glm::ivec3(0, 255, 0)) << "without a pose: the bind pose";
    EXPECT_EQ(At(kW / 2 + side, kH / 2), glm::ivec3(0, 0, 0));
}
