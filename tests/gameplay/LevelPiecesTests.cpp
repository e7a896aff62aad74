/*
 * Checks the pieces a level is made of, one small scene per test: switches, held target points,
 * chasers, a team member, the finish label, rotating props and the chaser prefabs. Scenes come
 * from inline JSON, from objects made in code, or from loaded prefabs. Where a component must find
 * its fields or active state set when it enters the world, the object is created unattached,
 * filled in, then attached. Tests that depend on time then step the world with Frames, Seconds or
 * RunUntil and read the result off the live components.
 */
#include "GameplayWorld.h"

#include "controls/EulerAngles.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"
#include "engine/content/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/LoadingWnd.h"
#include "gameplay/FinishText.h"
#include "gameplay/HudSpace.h"
#include "gameplay/RotateMono.h"
#include "gameplay/TeamController.h"

#include <glm/geometric.hpp>

namespace {

using namespace gameplay_test;

// A switch whose animator holds "SwitchOn"/"SwitchOff" for 0.5 s; its callbacks ping `Probe`.
const char* kLever = R"({"name":"Lever","components":[
  {"type":"Animator","states":[{"name":"SwitchOn","length":ONLEN,"next":"ONNEXT"},{"name":"On"},
                               {"name":"SwitchOff","length":0.5,"next":"Off"},{"name":"Off"}]},
  {"type":"Switch","switchMode":MODE,
   "onSwitchOn":{"calls":[{"target":{"path":"Lever/Lamp"},"operation":"SetActive","argument":"true"}]},
   "onSwitchOff":{"calls":[{"target":{"path":"Lever/Lamp"},"operation":"SetActive","argument":"false"}]}}],
  "children":[{"name":"Lamp","active":false}]})";

// Turns the JSON template into a live switch with one child, Lamp, that starts inactive. Only the
// switch's own callbacks touch the lamp, so its active flag shows whether they ran.
class SwitchTest : public GameplayTest {
protected:
    // onNext "" keeps the switch in "SwitchOn" for good (a broken animation).
    Switch* Lever(int mode, const std::string& onLength = "0.5", const std::string& onNext = "On") {
        std::string json = kLever;
        // Each placeholder is replaced at its first match, and the counts 4, 5 and 6 are the
        // lengths of the placeholder words; rename one and its count must follow. MODE and ONLEN
        // stand unquoted, so they must become valid JSON numbers, while ONNEXT sits inside quotes
        // and may become an empty string.
        json.replace(json.find("MODE"), 4, std::to_string(mode));
        json.replace(json.find("ONLEN"), 5, onLength);
        json.replace(json.find("ONNEXT"), 6, onNext);
        engine::ObjectLoader loader("lever");
        engine::GameObject* go = loader.Build(engine::Json::parse(json), nullptr);
        // Comes after Build because the callbacks name Lever/Lamp by path, and that child exists
        // only once the whole tree is built.
        loader.Resolve();
        world.Attach(go, nullptr);
        Frames(1);
        return go->GetComponent<Switch>();
    }
    bool LampOn(Switch* s) { return s->GetGameObject()->GetTransform()->Find("Lamp")->GetGameObject()->ActiveSelf(); }
};

TEST_F(SwitchTest, OneWayOperatesOnce) {
    Switch* s = Lever(0);
    s->Toggle();
    EXPECT_TRUE(s->IsOn());
    EXPECT_TRUE(LampOn(s));
    // Outlasts the 0.5 s "SwitchOn" state, so the second toggle meets a switch at rest and the
    // refusal can only come from the one-way mode, not from a running animation.
    Seconds(1.0f);
    s->Toggle();
    EXPECT_TRUE(s->IsOn()) << "a OneWay switch works once";
    s->ResetSwitch();
    EXPECT_FALSE(s->IsOn());
    s->Toggle();
    EXPECT_TRUE(s->IsOn()) << "after a reset it can be operated again";
}

TEST_F(SwitchTest, TwoWayRefusesDuringItsAnimationThenTogglesBack) {
    Switch* s = Lever(1);
    s->Toggle();
    Seconds(0.25f);
    s->Toggle(); // still in "SwitchOn"
    EXPECT_TRUE(s->IsOn());
    EXPECT_TRUE(s->IsAnimating());
    // 0.25 + 0.5 = 0.75 s since the first toggle, past the 0.5 s state. The refused toggle must
    // neither flip the switch nor be kept for later, or the next toggle would not turn it off.
    Seconds(0.5f);
    EXPECT_FALSE(s->IsAnimating());
    s->Toggle();
    EXPECT_FALSE(s->IsOn());
    EXPECT_FALSE(LampOn(s));
}

// The state lasts 10 s and leads nowhere, so the animation itself cannot end the wait. Checks at
// 2.9 s and 3.1 s enclose the 3 s limit.
TEST_F(SwitchTest, AStuckAnimationReleasesAfterThreeSeconds) {
    Switch* s = Lever(1, "10", "");
    s->Toggle();
    Seconds(2.9f);
    EXPECT_TRUE(s->IsAnimating());
    Seconds(0.2f);
    EXPECT_FALSE(s->IsAnimating());
}

TEST_F(GameplayTest, TargetPointQueryReturnsTheFiveNearestHeldPoints) {
    Load(R"({"name":"Zone","transform":{"position":[0,1,0]},"components":[
        {"type":"BoxCollider","size":[40,2,40],"isTrigger":true},{"type":"BroPointTrigger"}]})");
    // Eight points along +X at 1..8 units, plus one outside the volume.
    std::vector<engine::GameObject*> points;
    // Made from far to near: Point0 stands at x = 8 and Point7 at x = 1, so creation order is the
    // reverse of the expected result and an unsorted list would fail. The volume is 40 wide about
    // x = 0 and ends at x = 20, which leaves Point8 at 25 outside.
    for (int i = 0; i < 9; ++i) {
        engine::GameObject* p = world.CreateGameObject("Point" + std::to_string(i));
        p->SetTag("TargetPoint");
        p->GetTransform()->SetPosition({i == 8 ? 25.0f : 8.0f - i, 1, 0});
        p->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        points.push_back(p);
    }
    engine::GameObject* origin = world.CreateGameObject("Origin");
    EXPECT_TRUE(BroPointTrigger::GetThreeMinPoint(origin->GetTransform()).empty())
        << "nothing held before a physics step";
    // The list of held points is filled by trigger contacts, so physics has to step before a query
    // can return anything.
    Frames(3);
    ASSERT_EQ(BroPointTrigger::targetList.size(), 8u);
    // Despite its name the query returns up to five points, nearest first: k = 0 is points[7] at x
    // = 1 and k = 4 is points[3] at x = 5.
    auto nearest = BroPointTrigger::GetThreeMinPoint(origin->GetTransform());
    ASSERT_EQ(nearest.size(), 5u);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(nearest[static_cast<size_t>(k)]->GetGameObject(), points[static_cast<size_t>(7 - k)]);
    EXPECT_TRUE(BroPointTrigger::GetThreeMinPoint(nullptr).empty());

    world.Destroy(points[7]);                           // the nearest goes; a destroyed point is skipped
    points[6]->GetTransform()->SetPosition({40, 1, 0}); // another leaves the volume
    Frames(3);
    // Of the eight held points six remain, so five still come back. With x = 1 and x = 2 gone, the
    // nearest is points[5] at x = 3.
    nearest = BroPointTrigger::GetThreeMinPoint(origin->GetTransform());
    ASSERT_EQ(nearest.size(), 5u);
    EXPECT_EQ(nearest.front()->GetGameObject(), points[5]);
}

TEST_F(GameplayTest, ChaserHoldsStillInContactRangeAndRevivesAtItsStart) {
    engine::GameObject* dummy = world.CreateGameObject("Dummy"); // a "Player" without a controller
    dummy->SetTag("Player");
    dummy->GetTransform()->SetPosition({0, 0, 8});
    EnemyController* e = Chaser("Chaser", {0, 0, -8}, 3.5f);
    const glm::vec3 start = e->GetTransform()->Position();
    ASSERT_TRUE(RunUntil(
        [&] { return glm::distance(e->GetTransform()->Position(), dummy->GetTransform()->Position()) <= 1.0f; }, 10));
    const float took = static_cast<float>(engine::Time::GameTime());
    // The two start 16 apart and contact counts from 1.0, which leaves 15 units: about 4.29 s at
    // 3.5 per second. Dividing by 3.6 puts the bound at about 4.17 s, a little slack for the step
    // size.
    EXPECT_GT(took, 15.0f / 3.6f) << "15 units at 3.5 per second";
    Seconds(1);
    EXPECT_TRUE(e->IsChasing()) << "in contact range it holds still but keeps chasing";
    // Holding still shows as a destination at the chaser's own position, while the chasing flag
    // stays set.
    EXPECT_LT(glm::distance(e->GetComponent<engine::NavMeshAgent>()->Destination(), e->GetTransform()->Position()),
              0.3f);

    e->StopChasing();
    // The repeated call checks that stopping an already stopped chaser changes nothing.
    e->StopChasing();
    EXPECT_FALSE(e->IsChasing());
    // No frame runs after the stop, so the velocity must be cleared in the call itself; an agent
    // left to brake would still be moving here.
    EXPECT_EQ(e->GetComponent<engine::NavMeshAgent>()->Velocity(), glm::vec3(0.0f)) << "halts without gliding";
    e->Revive();
    EXPECT_TRUE(e->IsChasing());
    // Revive has to move the chaser back within the call as well, from beside the dummy to the
    // place recorded before the chase.
    EXPECT_LT(glm::distance(e->GetTransform()->Position(), start), 0.3f);
}

// Chasers ask the list of live loading windows as they wake, not the scene: a window that
// was hidden, or destroyed while up, must leave that list.
TEST_F(GameplayTest, ChasersWaitOutALoadingWindowOnlyWhileOneIsUp) {
    engine::GameObject* dummy = world.CreateGameObject("Dummy");
    dummy->SetTag("Player");
    dummy->GetTransform()->SetPosition({0, 0, 8});
    // The active flag is set before the component is added and the object attached, so an inactive
    // window never enters the world as a visible one.
    auto window = [&](bool active) {
        engine::GameObject* go = world.CreateUnattached("LoadingWnd", nullptr);
        go->SetActive(active);
        auto* w = go->AddComponent<LoadingWnd>();
        world.Attach(go, nullptr);
        return w;
    };
    window(false); // the template as loaded: an inactive object
    EXPECT_TRUE(Chaser("Early", {-4, 0, -8})->IsChasing()) << "a window never shown holds no one";

    LoadingWnd* up = window(true);
    ASSERT_TRUE(up->Visible());
    EnemyController* waiting = Chaser("Waiting", {0, 0, -8});
    EXPECT_TRUE(waiting->WaitingForStart());
    Frames(3);
    EXPECT_FALSE(waiting->IsChasing()) << "still up";
    up->OnHide(); // no animator: hidden at once
    // The waiting chaser must notice by itself that the window has gone; nothing calls it. The
    // next one, created after the hide, must not wait at all.
    Frames(2);
    EXPECT_TRUE(waiting->IsChasing());
    EXPECT_TRUE(Chaser("AfterHide", {4, 0, -8})->IsChasing());

    // This window is destroyed without OnHide, so leaving the list cannot depend on the hide path.
    LoadingWnd* gone = window(true);
    EXPECT_TRUE(Chaser("WhileUp", {8, 0, -8})->WaitingForStart());
    world.Destroy(gone->GetGameObject());
    Frames(1);
    EXPECT_TRUE(Chaser("AfterDestroy", {-8, 0, -8})->IsChasing()) << "a destroyed window leaves the list";
}

TEST_F(GameplayTest, TeamMemberAlternatesBetweenPlayerAndItsPoint) {
    engine::GameObject* dummy = world.CreateGameObject("Dummy");
    dummy->SetTag("Player");
    dummy->GetTransform()->SetPosition({0, 0, 6});
    engine::GameObject* point = world.CreateGameObject("Fallback");
    point->GetTransform()->SetPosition({10, 0, -6});
    engine::GameObject* go = world.CreateUnattached("Bro", nullptr);
    go->GetTransform()->SetPosition({0, 0, -6});
    go->AddComponent<engine::NavMeshAgent>()->SetSpeed(6.0f);
    auto* bro = go->AddComponent<TeamController>();
    // Set before Attach, so the member already has its fallback point when it wakes. Its first
    // target is still the player, checked before any frame runs.
    bro->point = point->GetTransform();
    world.Attach(go, nullptr);
    EXPECT_EQ(bro->Target(), dummy->GetTransform());
    // The switch of target comes from arriving: 12 units to the player at speed 6 is about 2 s,
    // then about 15.6 units to the point, some 2.6 s.
    ASSERT_TRUE(RunUntil([&] { return bro->Target() == point->GetTransform(); }, 10))
        << "no held points: it turns to its own";
    ASSERT_TRUE(RunUntil([&] { return bro->Target() == dummy->GetTransform(); }, 10)) << "and back to the player";
}

TEST_F(GameplayTest, FinishLabelShowsTheDistanceAndStaysOnScreen) {
    engine::GameObject* cam = world.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    engine::GameObject* label = Load(R"({"name":"HUD","components":[{"type":"Canvas"},{"type":"RectTransform",
        "anchorMin":[0,0],"anchorMax":[1,1],"sizeOffset":[0,0]}],
        "children":[{"name":"Distance","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],
        "sizeOffset":[200,40]},{"type":"Text"}]}]})");
    auto* text = label->GetTransform()->Find("Distance")->GetGameObject()->GetComponent<engine::Text>();
    engine::GameObject* runner = world.CreateGameObject("Runner");
    runner->GetTransform()->SetPosition({0, 0, -12.5f});
    engine::GameObject* finish = world.CreateUnattached("Finish", nullptr);
    auto* ft = finish->AddComponent<FinishText>();
    ft->uiText = text;
    ft->player = runner->GetTransform();
    world.Attach(finish, nullptr);
    Frames(2);
    // The finish is at the origin and the runner at z = -12.5, so the distance is 12.5, written
    // with two decimals. It is measured from the runner, not from the camera.
    EXPECT_EQ(text->GetText(), "距离终点: 12.50米");

    // Far to the right of the view: the whole text stays on screen, at the right edge.
    finish->GetTransform()->SetPosition({500, 0, 10});
    Frames(1);
    engine::ScreenRect box = HudSpace::TextBox(*text);
    EXPECT_LE(box.max.x, 1280.0f - 6.0f);
    // Adding the box width to both sides gives max.x > 1170. With the check above, the right end
    // of the text must lie between 1170 and 1274, however wide the text is.
    EXPECT_GT(box.min.x, 1280.0f - 50.0f - box.Size().x - 60.0f) << "at the right edge";
    EXPECT_GE(box.min.y, 0.0f);

    // Behind the camera and to its left: at the left edge (a plain projection would mirror it).
    finish->GetTransform()->SetPosition({-30, 0, -20});
    Frames(1);
    box = HudSpace::TextBox(*text);
    EXPECT_GE(box.min.x, 6.0f);
    // A point behind the camera has a negative w, and dividing by it flips the sign of x. Without
    // a correction this finish, on the left, would land in the right half, beyond 640.
    EXPECT_LT(box.Center().x, 640.0f) << "on the side the finish lies";
    // rfind with position 0 can match only at the start, so this is a "starts with" test; the
    // distance after the prefix is left open.
    EXPECT_EQ(text->GetText().rfind("距离终点: ", 0), 0u) << "the text stays whole";
}

TEST_F(GameplayTest, PingPongSwingsBetweenItsBoundsAndContinuousTurns) {
    engine::GameObject* lantern = world.CreateUnattached("Lantern", nullptr);
    auto* swing = lantern->AddComponent<RotateMono>();
    swing->rotateMode = RotateMode::PingPong;
    swing->rotateX = 0;
    swing->rotateY = 0;
    swing->rotateZ = 1;
    swing->rotateSpeed = 90; // degrees per second
    world.Attach(lantern, nullptr);
    float lo = 0, hi = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        lo = std::min(lo, swing->CurrentAngle());
        hi = std::max(hi, swing->CurrentAngle());
    }
    // The comparison is nearly exact, so the swing must stop on its bound even when a frame's step
    // would carry it past 45.
    EXPECT_FLOAT_EQ(hi, 45.0f);
    EXPECT_FLOAT_EQ(lo, -45.0f);
    // Ties the reported angle to the rotation really applied to the transform. Both are compared
    // as signed angles, since the swing goes below zero.
    EXPECT_NEAR(EulerAngles::SignedAngle(EulerAngles::FromRotation(lantern->GetTransform()->LocalRotation()).z),
                swing->CurrentAngle(), 1e-2f);

    engine::GameObject* blades = world.CreateGameObject("Blades");
    blades->AddComponent<RotateMono>(); // defaults: 90 degrees per second about Y
    Seconds(0.5f);
    // 90 degrees per second for 0.5 s gives 45. The tolerance of 1.6 allows for about one frame,
    // which at 60 per second turns 1.5 degrees.
    EXPECT_NEAR(EulerAngles::Yaw(blades->GetTransform()->Rotation()), 45.0f, 1.6f);
}

} // namespace

namespace {

// The chaser kinds of the levels: the pack that starts near the player and the late ones that
// wake in a far corner. Each must read apart by its body (outline and colour) and by its
// glowing eyes.
TEST_F(GameplayTest, EachChaserKindHasItsOwnBodyAndEyeColour) {
    struct Look {
        glm::vec4 body, eyes;
        float eyeGlow;
        std::string bodyModel, eyesModel;
    };
    // Loads one prefab and reads its look. Missing pieces are reported with EXPECT or ADD_FAILURE
    // and an empty Look, because a gtest ASSERT returns void and cannot be used in a lambda that
    // returns a value.
    auto look = [&](const char* path) {
        auto prefab = engine::Resources::LoadPrefab(path);
        EXPECT_NE(prefab, nullptr) << path;
        engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
        if (!go) return Look{};
        EXPECT_TRUE(go->HasTag("Enemy")) << path << " is a chaser";
        // Gives null both when the path is absent and when the object there has no MeshRenderer,
        // so one check below covers both cases.
        auto part = [&](const char* at) {
            engine::Transform* t = go->GetTransform()->Find(at);
            return t ? t->GetGameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
        };
        engine::MeshRenderer* body = part("Body");
        engine::MeshRenderer* eyes = part("Body/Eyes");
        if (!body || !eyes) {
            ADD_FAILURE() << path << " has no body or eyes";
            return Look{};
        }
        const auto& eyeMaterial = eyes->CommonMaterial();
        return Look{body->CommonMaterial()->Color(), eyeMaterial->Color(),
                    eyeMaterial->GetFloat(engine::Material::GLOW_INTENSITY), body->MeshName(), eyes->MeshName()};
    };
    const Look pack = look("Gameplay/Chaser");
    const Look late = look("Gameplay/LateChaser");
    // The distance runs over all four colour components, so a difference in alpha counts too.
    EXPECT_GT(glm::distance(pack.body, late.body), 0.2f) << "bodies of two kinds look alike";
    EXPECT_GT(glm::distance(pack.eyes, late.eyes), 0.2f) << "eyes of two kinds look alike";
    EXPECT_GT(pack.eyeGlow, 0.5f);
    EXPECT_GT(late.eyeGlow, 0.5f);
    EXPECT_NE(pack.bodyModel, late.bodyModel) << "the two kinds share one outline";
    EXPECT_NE(pack.eyesModel, late.eyesModel) << "the late kind's eyes are not on its own head";
    // Checked last, so the log covers the instantiation of both prefabs.
    EXPECT_FALSE(t.log.Contains("ChaserKind")) << "every part the kind colours is there";
}

} // namespace
