// Layout helpers: the reference resolution by orientation, the platform variant switch and
// the vertex colour gradient.
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "support/TestWorld.h"
#include "ui/layout/LandscapePortraitSet.h"
#include "ui/layout/PlatformMono.h"
#include "ui/layout/UIGradient.h"

#include <gtest/gtest.h>

namespace {

// The screen size is global, so the destructor puts back 1280 x 720; otherwise a portrait size set
// here would carry over into later tests.
class LayoutTest : public ::testing::Test {
protected:
    ~LayoutTest() override { engine::Screen::SetSize(1280, 720); }

    // A canvas with a scaler and the orientation helper, set up on its first frame.
    LandscapePortraitSet* Canvas(int width, int height) {
        // The size must be set before the frame below: the helper picks its orientation when it is
        // set up and does not follow later changes by itself.
        engine::Screen::SetSize(width, height);
        engine::GameObject* go = t.world->CreateGameObject("RootCanvas");
        go->AddComponent<engine::Canvas>();
        go->AddComponent<engine::CanvasScaler>();
        auto* set = go->AddComponent<LandscapePortraitSet>();
        t.Frames(1);
        return set;
    }

    test::TestWorld t;
};

// Landscape needs a width greater than the height, so 1000 x 1000 falls to portrait. Every case
// also expects scaling with the screen size and an even match of 0.5 between width and height.
TEST_F(LayoutTest, ReferenceResolutionFollowsTheScreensOrientation) {
    struct Case {
        int w, h;
        glm::vec2 expected;
        bool landscape;
        const char* why;
    };
    const Case cases[] = {
        {1080, 1920, {720, 1280}, false, "a tall phone gets the portrait layout"},
        {1920, 1080, {1280, 720}, true, "a wide screen gets the landscape layout"},
        {1000, 1000, {720, 1280}, false, "a square screen counts as portrait"},
    };
    // Each pass adds another canvas with its own scaler to the same world, so the checks go
    // through the returned helper and not through a search by name.
    for (const Case& c : cases) {
        LandscapePortraitSet* set = Canvas(c.w, c.h);
        ASSERT_NE(set->Scaler(), nullptr);
        EXPECT_EQ(set->Scaler()->referenceResolution, c.expected) << c.why;
        EXPECT_EQ(set->IsLandscape(), c.landscape) << c.why;
        EXPECT_EQ(set->Scaler()->uiScaleMode, engine::ScaleMode::ScaleWithScreenSize);
        EXPECT_FLOAT_EQ(set->Scaler()->matchWidthOrHeight, 0.5f);
    }
}

// Both resolutions are stored, but a setter reaches the scaler only if it is for the orientation
// in use. The stored landscape value of 1600 x 900 shows up later, once the orientation is worked
// out again.
TEST_F(LayoutTest, ResolutionChangesApplyOnlyToTheOrientationFoundAtSetUp) {
    LandscapePortraitSet* set = Canvas(1080, 1920);
    set->SetLandscapeResolution({1600, 900});
    EXPECT_EQ(set->Scaler()->referenceResolution, glm::vec2(720, 1280))
        << "nothing visible changes on a portrait screen";
    set->SetPortraitResolution({750, 1334});
    EXPECT_EQ(set->Scaler()->referenceResolution, glm::vec2(750, 1334));

    engine::Screen::SetSize(1920, 1080);
    EXPECT_EQ(set->Scaler()->referenceResolution, glm::vec2(750, 1334)) << "the orientation is not watched";
    // An explicit call reads the screen again: 1920 x 1080 is wide, so the landscape value set
    // earlier now replaces 750 x 1334.
    set->SetCanvasScaler();
    EXPECT_EQ(set->Scaler()->referenceResolution, glm::vec2(1600, 900));

    set->SetMatchMode(ScreenMatchMode::MatchWidthOrHeight, 1.0f);
    EXPECT_FLOAT_EQ(set->Scaler()->matchWidthOrHeight, 1.0f) << "copied at once";
}

// Two helpers start in the same frame: the panel has no scaler but its canvas does, and the loose
// object has neither scaler nor canvas above it.
TEST_F(LayoutTest, ScalerIsFoundOnTheObjectThenOnTheCanvasAboveElseAddedWithAnInfoLine) {
    engine::Screen::SetSize(1280, 720);
    engine::GameObject* canvas = t.world->CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* canvasScaler = canvas->AddComponent<engine::CanvasScaler>();
    engine::GameObject* panel = t.world->CreateGameObject("Panel", canvas->GetTransform());
    auto* fromCanvas = panel->AddComponent<LandscapePortraitSet>();

    engine::GameObject* loose = t.world->CreateGameObject("LoosePanel");
    auto* added = loose->AddComponent<LandscapePortraitSet>();
    t.Frames(1);

    EXPECT_EQ(fromCanvas->Scaler(), canvasScaler);
    // The helper writes to the scaler it found above, so a panel sets the reference resolution of
    // its whole canvas.
    EXPECT_EQ(canvasScaler->referenceResolution, glm::vec2(1280, 720));
    ASSERT_NE(added->Scaler(), nullptr);
    EXPECT_EQ(added->Scaler()->GetGameObject(), loose);
    EXPECT_TRUE(t.log.Contains("已添加CanvasScaler组件: LoosePanel"));
    // Exactly one line: the panel must use the canvas's scaler without adding its own.
    EXPECT_EQ(t.log.Count("已添加CanvasScaler组件"), 1);
}

// The saved states are the reverse of the expected ones, so both variants have to be switched for
// the test to pass. No frame is run, so this must have happened by the time Instantiate returns.
TEST_F(LayoutTest, PlatformMonoShowsTheAndroidVariantAndHidesTheWebOne) {
    // As content has it: both variants under the switcher, the Android one saved inactive.
    const engine::Json desc = engine::Json::parse(R"([{"name": "Switcher",
        "components": [{"type": "PlatformMono", "WebGLGO": {"path": "Switcher/Web"}, "AndroidGO": {"path": "Switcher/Android"}}],
        "children": [{"name": "Web"}, {"name": "Android", "active": false}]}])");
    engine::Prefab prefab{"test", "test", desc};
    engine::GameObject* switcher = engine::Instantiate(prefab);
    ASSERT_NE(switcher, nullptr);
    EXPECT_FALSE(switcher->GetTransform()->Find("Web")->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(switcher->GetTransform()->Find("Android")->GetGameObject()->ActiveSelf());

    // Empty fields are skipped.
    engine::GameObject* bare = t.world->CreateGameObject("Bare");
    // With neither variant set there is nothing to switch, and the object carrying the component
    // must itself stay active.
    bare->AddComponent<PlatformMono>();
    EXPECT_TRUE(bare->ActiveSelf());
}

// A quad 100 wide and 200 high at (10, 20), white, as an image builds it.
engine::UIMesh Quad() {
    // The rectangle is given by its edges, not by a size: 10 to 110 across and 20 to 220 up. The
    // gradient tests compare vertices with these edges.
    engine::UIMesh mesh;
    mesh.AddQuad({10, 20, 110, 220}, {0, 0, 1, 1}, {255, 255, 255, 255});
    return mesh;
}

// Takes over the world from LayoutTest; the canvas helper is not needed, as the meshes are passed
// to ModifyMesh directly.
class GradientTest : public LayoutTest {
protected:
    UIGradient* Gradient(UIGradient::Type type, float offset) {
        auto* g = t.world->CreateGameObject("Label")->AddComponent<UIGradient>();
        g->GradientType = type;
        g->Offset = offset;
        // Red at 0 to blue at 1.
        g->gradient.colorKeys = {{{1, 0, 0}, 0.0f}, {{0, 0, 1}, 1.0f}};
        return g;
    }
};

// The offset is subtracted from the relative height: (y - 20) / 200 - 0.25. The blend would
// therefore begin at y = 70, and the bottom edge, at -0.25, is held at the first key's red.
TEST_F(GradientTest, VerticalGradientWithOffsetStartsAQuarterOfTheWayIn) {
    UIGradient* g = Gradient(UIGradient::Type::Vertical, 0.25f);
    engine::UIMesh mesh = Quad();
    g->ModifyMesh(mesh);
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const engine::UIVertex v = mesh.GetVertex(i);
        if (v.position.y == 20.0f) {
            EXPECT_EQ(v.color, glm::u8vec4(255, 0, 0, 255)) << "bottom: colour at -0.25, the first colour";
        } else {
            // 0.75 of the way: 0.25 * 255 = 63.75 and 0.75 * 255 = 191.25.
            EXPECT_EQ(v.color, glm::u8vec4(64, 0, 191, 255)) << "top: colour at 0.75";
        }
    }
}

// With no offset the left edge at x = 10 is at 0 and the right edge at x = 110 is at 1, so the
// vertices get the pure key colours.
TEST_F(GradientTest, HorizontalGradientRunsAlongTheWidthAndAnInactiveEffectChangesNothing) {
    UIGradient* g = Gradient(UIGradient::Type::Horizontal, 0.0f);
    engine::UIMesh mesh = Quad();
    g->ModifyMesh(mesh);
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        const engine::UIVertex v = mesh.GetVertex(i);
        EXPECT_EQ(v.color, v.position.x == 10.0f ? glm::u8vec4(255, 0, 0, 255) : glm::u8vec4(0, 0, 255, 255));
    }

    // ModifyMesh is called directly, so the effect itself must check that it is enabled; the quad
    // stays white.
    g->SetEnabled(false);
    engine::UIMesh untouched = Quad();
    g->ModifyMesh(untouched);
    EXPECT_EQ(untouched.GetVertex(2).color, glm::u8vec4(255, 255, 255, 255));

    // A graphic with no height takes the start colour instead of dividing by zero.
    g->SetEnabled(true);
    g->GradientType = UIGradient::Type::Vertical;
    engine::UIMesh flat;
    // Bottom and top are both 5, so the height to divide by is 0.
    flat.AddQuad({0, 5, 50, 5}, {0, 0, 1, 1}, {255, 255, 255, 255});
    g->ModifyMesh(flat);
    EXPECT_EQ(flat.GetVertex(0).color, glm::u8vec4(255, 0, 0, 255));
}

} // namespace
