// The readable danger and route: the chasers' edge markers, the screen-edge placement they
// share with the route marker and the distance label, the room HUD text leaves, the team
// members giving way, the stand-down of a won level, and the portrait field of view.
#include "GameplayWorld.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/ChaserMarkers.h"
#include "gameplay/HudSpace.h"
#include "gameplay/ScreenEdge.h"
#include "gameplay/TeamController.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

using namespace gameplay_test;

// Adds a camera to the shared gameplay fixture. Nothing makes it up front, so a test that needs a
// view calls Eye before it runs frames or uses the camera.
class MarkerTest : public GameplayTest {
protected:
    // Null until Eye runs. The object belongs to the world, and a second call to Eye makes another
    // camera and points this at the newer one.
    engine::Camera* camera = nullptr;

    // A main camera at eye height over `at`, looking along +Z.
    engine::Camera* Eye(glm::vec3 at = {0, 1.6f, 0}) {
        engine::GameObject* cam = world.CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        cam->GetTransform()->SetPosition(at);
        camera = cam->AddComponent<engine::Camera>();
        return camera;
    }
};

// Where a world point shows, seen from a camera at eye height looking along +Z on a
// 1280 x 720 screen, with a 40 px margin.
TEST_F(MarkerTest, ScreenEdgePutsAPointOnTheSideItLies) {
    Eye();
    // Each case bounds the point rather than naming it. The axis held at an edge gets one pixel of
    // slack around the margin (1280 - 40 = 1240 on the right, 40 on the left or bottom), while the
    // other axis only has to fall in the right half or on the screen. Y grows upward, so 0 to 360
    // is the lower half.
    struct Case {
        glm::vec3 world;
        bool onScreen;
        float minX, maxX, minY, maxY;
        const char* why;
    } cases[] = {
        {{0, 1.6f, 10}, true, 639, 641, 359, 361, "straight ahead: the screen's centre"},
        {{50, 1.6f, 5}, false, 1239, 1241, 0, 720, "far right: the right edge"},
        {{-6, 1.6f, -4}, false, 39, 41, 0, 360, "behind and to the left: the left edge, low"},
        {{6, 1.6f, -4}, false, 1239, 1241, 0, 360, "behind and to the right: the right edge, low"},
        {{0, 1.6f, -10}, false, 0, 1280, 39, 41, "straight behind: the bottom edge"},
    };
    for (const Case& c : cases) {
        const EdgePoint p = ScreenEdge::Toward(*camera, c.world, glm::vec2(40.0f));
        EXPECT_EQ(p.onScreen, c.onScreen) << c.why;
        EXPECT_GE(p.at.x, c.minX) << c.why;
        EXPECT_LE(p.at.x, c.maxX) << c.why;
        EXPECT_GE(p.at.y, c.minY) << c.why;
        EXPECT_LE(p.at.y, c.maxY) << c.why;
    }
    // Sixteen directions make steps of 22.5 degrees, counted counterclockwise from the right: up
    // is 90 / 22.5 = 4, and down-left is 225 / 22.5 = 10.
    EXPECT_EQ(ScreenEdge::DirectionIndex({1, 0}, 16), 0);
    EXPECT_EQ(ScreenEdge::DirectionIndex({0, 1}, 16), 4);
    EXPECT_EQ(ScreenEdge::DirectionIndex({-1, -1}, 16), 10);
    // This direction is about -5.8 degrees, a quarter of a step below the right, so it has to
    // round to 0 and not wrap round to 15.
    EXPECT_EQ(ScreenEdge::DirectionIndex({0.99f, -0.1f}, 16), 0) << "just below the right still points right";
}

TEST_F(MarkerTest, HudSpaceKeepsABoxOffTheShownTextsAndButtons) {
    // The label's rectangle is centred on the screen and far wider than its text, the inactive
    // label sits near the lower left corner, and the button covers 950 to 1050 by 150 to 250.
    engine::GameObject* hud = Load(R"({"name":"HUD","components":[{"type":"Canvas"},{"type":"RectTransform",
        "anchorMin":[0,0],"anchorMax":[1,1],"sizeOffset":[0,0]}],
        "children":[{"name":"Level","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
          "pivot":[0.5,0.5],"anchorOffset":[640,360],"sizeOffset":[400,40]},{"type":"Text","text":"第 1 关","fontSize":30}]},
        {"name":"Hidden","active":false,"components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
          "anchorOffset":[100,100],"sizeOffset":[100,40]},{"type":"Text","text":"复活保护"}]},
        {"name":"Button","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
          "pivot":[0.5,0.5],"anchorOffset":[1000,200],"sizeOffset":[100,100]},{"type":"Image"}]}]})");
    Frames(1);
    auto* level = hud->GetTransform()->Find("Level")->GetGameObject()->GetComponent<engine::Text>();
    const engine::ScreenRect glyphs = HudSpace::TextBox(*level);
    EXPECT_LT(glyphs.Size().x, 200.0f) << "the glyphs, not the label's 400-wide rectangle";
    EXPECT_NEAR(glyphs.Center().x, 640.0f, 1.0f);

    const std::vector<engine::ScreenRect> taken = HudSpace::Taken({});
    // A box of half size 20 here spans 130 to 170 by 100 to 140 and reaches into the inactive
    // label's rectangle, so getting the same point back shows that the label was not counted.
    const glm::vec2 byHidden(150, 120);
    EXPECT_EQ(HudSpace::Clear(byHidden, glm::vec2(20.0f), taken), byHidden) << "a hidden label takes no room";
    const glm::vec2 half(30.0f);
    // The first two points lie in the middle of the text and of the button, so the box must move
    // off them. The third is free but too near the corner: 1270 + 30 and 710 + 30 pass the
    // screen's edges, so the centre may be at most (1250, 690).
    for (glm::vec2 wanted : {glm::vec2(640, 360), glm::vec2(1000, 200), glm::vec2(1270, 710)}) {
        const glm::vec2 at = HudSpace::Clear(wanted, half, taken);
        const engine::ScreenRect box{at - half, at + half};
        // Two boxes are apart when one ends before the other begins on at least one axis; touching
        // edges count as apart.
        for (const engine::ScreenRect& t : taken)
            EXPECT_TRUE(box.max.x <= t.min.x || box.min.x >= t.max.x || box.max.y <= t.min.y || box.min.y >= t.max.y)
                << "wanted " << wanted.x << "," << wanted.y;
        EXPECT_LE(at.x + half.x, 1280.0f);
        EXPECT_LE(at.y + half.y, 720.0f);
        EXPECT_LT(glm::distance(at, wanted), 200.0f) << "close to where it wanted to be";
    }
}

TEST_F(MarkerTest, AChaserCloseButUnseenShowsAtTheEdgeBrighterAsItNears) {
    Eye({0, 1.6f, 0});
    PlayerController* player = Player({0, 0, 0});
    engine::GameObject* hud = Load(R"({"name":"HUD","components":[{"type":"Canvas"},{"type":"RectTransform",
        "anchorMin":[0,0],"anchorMax":[1,1],"sizeOffset":[0,0]},{"type":"ChaserMarkers","marker":{"ref":"m"}}],
        "children":[{"name":"Marker","id":"m","components":[{"type":"RectTransform","anchorMin":[0,0],
          "anchorMax":[0,0],"pivot":[0.5,0.5],"sizeOffset":[60,60]},{"type":"Image","pointerTarget":false}]}]})");
    auto* markers = hud->GetComponent<ChaserMarkers>();
    // On the ground the three are about 10.4, 8 and 20 m from the player, so with a reach of 15 m
    // only the last is ruled out by distance, and the second only by being in view.
    EnemyController* behind = Chaser("Behind", {3, 0, -10}, 3.5f, false);
    EnemyController* ahead = Chaser("Ahead", {0, 0, 8}, 3.5f, false);
    EnemyController* far = Chaser("Far", {0, 0, -20}, 3.5f, false);
    behind->StartChasing();
    ahead->StartChasing();
    far->StartChasing();
    // With their agents off, the chasers are not carried toward the player, so the distances the
    // checks rely on hold while frames run.
    for (EnemyController* e : {behind, ahead, far}) e->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    Frames(2);
    ASSERT_FALSE(player->Dead());
    EXPECT_EQ(markers->Showing(), 1) << "only the one behind within 15 m; the one ahead is seen, the far one too far";
    engine::Image* image = markers->marker.Get();
    ASSERT_NE(image, nullptr);
    const glm::vec2 at = engine::UIScreen::PivotPosition(*image->GetComponent<engine::RectTransform>());
    EXPECT_GT(at.x, 640.0f) << "behind and to the right";
    EXPECT_LT(at.y, 360.0f) << "low on the screen: behind";
    // A search from the end limited to position 0 can only match at the start, so this tests the
    // prefix and leaves the rest of the sprite's name open.
    EXPECT_EQ(image->sprite.rfind("UI/HUD/Arrow", 0), 0u);
    const float alphaAt10 = image->color.a;

    // This brings the chaser from about 10.4 m to exactly 5 m (3, 4, 5) and keeps it behind and to
    // the right, so the change in alpha comes from the distance.
    behind->GetTransform()->SetPosition({3, 0, -4});
    Frames(1);
    EXPECT_GT(image->color.a, alphaAt10) << "brighter as it nears";

    // A wall between the player and the one ahead: it is no longer seen.
    Static("Wall", {0, 1.5f, 4}, {6, 3, 0.5f});
    Frames(2);
    // The hidden one ahead joins the one behind; the far one stays out, being still 20 m away.
    EXPECT_EQ(markers->Showing(), 2);

    // The wall still stands and both are in reach, so only standing down can take their markers
    // away.
    behind->StandDown();
    ahead->StandDown();
    Frames(1);
    EXPECT_EQ(markers->Showing(), 0) << "chasers that stood down are no danger";
}

TEST_F(MarkerTest, OnALargeScreenTheArrowStaysWholeInsideTheEdge) {
    // A 2560 x 1440 screen doubles the HUD: the arrow is twice as large, and so is its margin.
    engine::Screen::SetSize(2560, 1440);
    // The screen size outlives the test, so a destructor puts it back even when an ASSERT returns
    // early; later tests count on 1280 x 720.
    struct Restore {
        ~Restore() { engine::Screen::SetSize(1280, 720); }
    } restore;
    Eye({0, 1.6f, 0});
    Player({0, 0, 0});
    engine::GameObject* hud = Load(R"({"name":"HUD","components":[{"type":"Canvas"},{"type":"CanvasScaler",
        "uiScaleMode":1,"referenceResolution":[1280,720],"screenMatchMode":1},{"type":"RectTransform",
        "anchorMin":[0,0],"anchorMax":[1,1],"sizeOffset":[0,0]},{"type":"ChaserMarkers","marker":{"ref":"m"}}],
        "children":[{"name":"Marker","id":"m","components":[{"type":"RectTransform","anchorMin":[0,0],
          "anchorMax":[0,0],"pivot":[0.5,0.5],"sizeOffset":[60,60]},{"type":"Image","pointerTarget":false}]}]})");
    // Straight behind puts the arrow at the bottom edge, where a margin that did not grow with the
    // arrow would let it hang off the screen.
    EnemyController* behind = Chaser("Behind", {0, 0, -4}, 3.5f, false);
    behind->StartChasing();
    behind->GetComponent<engine::NavMeshAgent>()->SetEnabled(false);
    Frames(2);
    ASSERT_EQ(hud->GetComponent<ChaserMarkers>()->Showing(), 1);
    const engine::ScreenRect r = engine::UIScreen::Rect(*hud->GetComponent<ChaserMarkers>()->marker->GetComponent<engine::RectTransform>());
    EXPECT_GE(r.min.x, 0.0f);
    EXPECT_GE(r.min.y, 0.0f);
    EXPECT_LE(r.max.x, 2560.0f);
    EXPECT_LE(r.max.y, 1440.0f);
    // The canvas scale alone turns 60 units into 120 pixels, and the bound is strict, so the arrow
    // must also come out larger than that plain doubling.
    EXPECT_GT(r.Size().x, 120.0f) << "the arrow grew with the screen";
}

TEST_F(MarkerTest, ATeamMemberGivesWayAndIsNotDrawnInsideTheCamera) {
    Eye({0, 1.6f, 0});
    // A bare tagged object at the origin, under the camera, takes the player's place; no
    // PlayerController is needed.
    engine::GameObject* dummy = world.CreateGameObject("Dummy");
    dummy->SetTag("Player");
    // The member is put together unattached and enters the world at Attach as a complete tree,
    // with its agent, controller and body already there.
    engine::GameObject* go = world.CreateUnattached("Bro", nullptr);
    go->GetTransform()->SetPosition({0.3f, 0, 1.2f}); // right in the player's way
    go->AddComponent<engine::NavMeshAgent>()->SetSpeed(4.5f);
    auto* bro = go->AddComponent<TeamController>();
    engine::GameObject* body = world.CreateUnattached("Body", go);
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    world.Attach(go, nullptr);
    Frames(1);
    EXPECT_TRUE(bro->GivingWay());
    Seconds(1.5f);
    const glm::vec3 p = go->GetTransform()->Position();
    EXPECT_GE(glm::length(glm::vec2(p.x, p.z)), bro->giveWayDistance - 0.3f) << "out of the player's way";
    // Distance alone could be gained by backing off along +Z, still in the player's view, so the
    // sideways offset is checked as well.
    EXPECT_GT(std::fabs(p.x), 1.0f) << "aside from the line the player looks along";
    EXPECT_TRUE(renderer->Enabled());

    go->GetTransform()->SetPosition({0.2f, 0, 0.2f}); // where the camera is
    Frames(1);
    EXPECT_FALSE(renderer->Enabled()) << "the view never cuts into a member";
    // Nobody moves the member here: it has to give way by itself again, which is what ends the
    // hiding.
    Seconds(1.5f);
    EXPECT_TRUE(renderer->Enabled()) << "drawn again once it has stepped away";
}

TEST_F(MarkerTest, AChaserThatStoodDownStaysDownThroughARevive) {
    engine::GameObject* dummy = world.CreateGameObject("Dummy");
    dummy->SetTag("Player");
    dummy->GetTransform()->SetPosition({0, 0, 8});
    EnemyController* e = Chaser("Chaser", {0, 0, -8});
    Seconds(1);
    // The chase must really be on before the stand-down, or the checks below would pass for a
    // chaser that never started.
    ASSERT_TRUE(e->IsChasing());
    e->StandDown();
    const glm::vec3 struckAt = e->GetTransform()->Position();
    // Both calls that could set it going again are made, and the second that follows gives a
    // restarted chase time to show as movement.
    e->Revive();
    e->StartChasing();
    Seconds(1);
    EXPECT_FALSE(e->IsChasing());
    EXPECT_TRUE(e->StoodDown());
    EXPECT_LT(glm::distance(e->GetTransform()->Position(), struckAt), 0.05f) << "it stays where it was struck";
}

TEST_F(MarkerTest, APortraitScreenKeepsSixtyDegreesAcross) {
    engine::Camera* c = Eye();
    c->SetFieldOfView(65.0f);
    struct Case {
        float aspect;
        const char* why;
    } cases[] = {{16.0f / 9.0f, "landscape: the vertical angle as set"},
                 {9.0f / 16.0f, "portrait phone"},
                 {9.0f / 20.0f, "tall phone"},
                 {1.0f, "square"}};
    for (const Case& k : cases) {
        const float v = c->VerticalFieldOfView(k.aspect);
        // Turns the vertical angle into the horizontal one for this aspect. At 9:16, 65 degrees
        // upright gives only about 39 across, so the camera has to open to about 91.5; a square
        // screen already has 65 across and needs no change.
        const float h = glm::degrees(2.0f * std::atan(std::tan(glm::radians(v) * 0.5f) * k.aspect));
        EXPECT_GE(h, 60.0f - 0.01f) << k.why;
        EXPECT_GE(v, 65.0f) << k.why << ": never narrower than set";
    }
    // The loop only sets lower bounds, so this pins the landscape angle to exactly what was set.
    EXPECT_FLOAT_EQ(c->VerticalFieldOfView(16.0f / 9.0f), 65.0f);
}

} // namespace
