// Colliders, triggers, ray casts and the character controller inside a running World.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/SphereCollider.h"

// Records the trigger calls its object receives; optionally switches an object off on enter.
class PhysicsTestTriggerLog : public engine::Component {
    ENGINE_TYPE(PhysicsTestTriggerLog, ::engine::Component)
public:
    // The name is stored as a string of its own, so an entry stays readable after the other object
    // has been destroyed.
    struct Call {
        bool enter;
        std::string other;
    };
    std::vector<Call> calls;
    engine::Ref<engine::GameObject> deactivateOnEnter;
    // The call is recorded before the object is switched off, so the log shows the enter that
    // caused it. An unset reference yields null and the handler only records.
    void OnTriggerEnter(engine::Collider* other) override {
        calls.push_back({true, other->GetGameObject()->Name()});
        if (engine::GameObject* g = deactivateOnEnter.Get()) g->SetActive(false);
    }
    void OnTriggerExit(engine::Collider* other) override { calls.push_back({false, other->GetGameObject()->Name()}); }
};
ENGINE_REFLECT(PhysicsTestTriggerLog) {}

using namespace engine;

namespace {

constexpr float STEP = 0.02f; // one physics step per frame

class PhysicsComponentTest : public ::testing::Test {
protected:
    World world;

    void SetUp() override {
        // Step() advances frames by the same STEP, which is what makes one frame equal one physics
        // step while the time scale is 1.
        Time::SetFixedDeltaTime(STEP);
        // One unit thick and centred at y = -0.5, so its top surface lies at y = 0.
        Box("Floor", {0, -0.5f, 0}, {100, 1, 100}, true);
    }

    GameObject* Box(const char* name, glm::vec3 pos, glm::vec3 size, bool isStatic = false, bool trigger = false) {
        GameObject* g = world.CreateGameObject(name);
        g->GetTransform()->SetPosition(pos);
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsStatic(isStatic);
        c->SetIsTrigger(trigger);
        return g;
    }

    // The collider's centre is one unit above the object's position, which callers treat as the
    // feet.
    GameObject* Capsule(const char* name, glm::vec3 feet, bool trigger = false) {
        GameObject* g = world.CreateGameObject(name);
        g->GetTransform()->SetPosition(feet);
        auto* c = g->AddComponent<CapsuleCollider>();
        c->SetCenter({0, 1, 0});
        c->SetIsTrigger(trigger);
        return g;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.RunFrame(STEP);
    }
};

} // namespace

TEST_F(PhysicsComponentTest, TriggerEnterAndExitReachTheComponentsOfBothObjects) {
    // Spans x and z from -1 to 1 and y from 0 to 2, so its underside touches the floor. The enemy
    // at x = 5 starts well outside.
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true, true);
    auto* zoneLog = zone->AddComponent<PhysicsTestTriggerLog>();
    GameObject* enemy = Capsule("Enemy", {5, 0.1f, 0});
    auto* enemyLog = enemy->AddComponent<PhysicsTestTriggerLog>();
    Step();
    EXPECT_TRUE(zoneLog->calls.empty()) << "the static zone on the static floor reports nothing";

    enemy->GetTransform()->SetPosition({0.5f, 0.1f, 0});
    Step();
    ASSERT_EQ(zoneLog->calls.size(), 1u);
    EXPECT_TRUE(zoneLog->calls[0].enter);
    EXPECT_EQ(zoneLog->calls[0].other, "Enemy");
    ASSERT_EQ(enemyLog->calls.size(), 1u);
    EXPECT_EQ(enemyLog->calls[0].other, "Zone");

    Step(5);
    EXPECT_EQ(zoneLog->calls.size(), 1u) << "no repeats while inside";

    // With the game paused no physics step runs, so nothing is reported.
    Time::SetTimeScale(0);
    enemy->GetTransform()->SetPosition({5, 0.1f, 0});
    Step(3);
    EXPECT_EQ(zoneLog->calls.size(), 1u);
    // The time scale is shared through Time and not owned by the fixture's World, so it is put
    // back before the test goes on. The move made during the pause is noticed by the first step
    // after it.
    Time::SetTimeScale(1);
    Step();
    ASSERT_EQ(zoneLog->calls.size(), 2u);
    EXPECT_FALSE(zoneLog->calls[1].enter);
    ASSERT_EQ(enemyLog->calls.size(), 2u);
    EXPECT_FALSE(enemyLog->calls[1].enter);
}

TEST_F(PhysicsComponentTest, HandlersThatSwitchObjectsOffStopFurtherDeliveries) {
    // The zone's handler switches the enemy off: the enemy's own components hear nothing,
    // and the exit that follows reaches only the zone.
    GameObject* zone = Box("Zone", {0, 1.5f, 0}, {2, 2, 2}, false, true);
    auto* zoneLog = zone->AddComponent<PhysicsTestTriggerLog>();
    GameObject* enemy = Capsule("Enemy", {0, 0.1f, 0});
    auto* enemyLog = enemy->AddComponent<PhysicsTestTriggerLog>();
    zoneLog->deactivateOnEnter = enemy;
    Step();
    ASSERT_EQ(zoneLog->calls.size(), 1u);
    EXPECT_TRUE(enemyLog->calls.empty());
    EXPECT_FALSE(enemy->ActiveSelf());
    // Switching the enemy off ended the overlap, so this step gives the zone its exit. The enemy
    // is inactive by then and records nothing.
    Step();
    ASSERT_EQ(zoneLog->calls.size(), 2u);
    EXPECT_FALSE(zoneLog->calls[1].enter);
    EXPECT_TRUE(enemyLog->calls.empty());

    // A collider destroyed while inside: its partner gets no call naming a freed object.
    enemy->SetActive(true);
    Step();
    // The third call is the new enter, and its handler switches the enemy off once more. The enemy
    // is then destroyed before another step could report the exit, so the count has to stay at
    // three.
    ASSERT_EQ(zoneLog->calls.size(), 3u);
    zoneLog->deactivateOnEnter.Reset();
    world.Destroy(enemy);
    Step(3);
    EXPECT_EQ(zoneLog->calls.size(), 3u);
}

TEST_F(PhysicsComponentTest, BoxAddedAtRunTimeAndMadeATriggerStartsReporting) {
    GameObject* enemy = Capsule("Enemy", {0, 0.1f, 0});
    auto* enemyLog = enemy->AddComponent<PhysicsTestTriggerLog>();
    // A step without the zone comes first, so the enter checked below can only come from a
    // collider added to a world already running.
    Step();
    GameObject* zone = world.CreateGameObject("DeathZone");
    zone->GetTransform()->SetPosition({0, 1, 0});
    // No size is set on the box, so the zone gets its extent from the object's scale.
    zone->GetTransform()->SetLocalScale({4, 2, 4});
    auto* box = zone->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    Step();
    ASSERT_EQ(enemyLog->calls.size(), 1u);
    EXPECT_TRUE(enemyLog->calls[0].enter);
    EXPECT_EQ(enemyLog->calls[0].other, "DeathZone");
    EXPECT_TRUE(zone->GetComponent<Collider>()->IsTrigger());
}

TEST_F(PhysicsComponentTest, RaycastFindsCollidersByLayerAndSeesThisFramesMoves) {
    // The name has to be registered before GetMask() can turn "Switch" into bit 8.
    LayerMask::SetLayerName(8, "Switch");
    GameObject* sw = Box("Switch", {0, 1, 5}, {1, 1, 1}, true);
    sw->SetLayer(8);
    GameObject* ignored = Box("Glass", {0, 1, 3}, {1, 1, 1}, true);
    ignored->SetLayer(2); // "Ignore Raycast"
    Step();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider->GetGameObject(), sw) << "the default mask skips Ignore Raycast";
    // The box is centred at z = 5 and one unit deep, so its near face is at 5 - 0.5 = 4.5. The
    // next cast stops at 4 and falls short of it.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 4.0f)) << "beyond the length";
    // A miss also clears the hit, so the collider found by the previous cast does not linger.
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f, LayerMask::GetMask({"Default"})));
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f, LayerMask::GetMask({"Switch"})));
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f, 1u << 2));
    EXPECT_EQ(hit.collider->GetGameObject(), ignored) << "asked for explicitly";

    // Moved and rescaled in this frame, before any physics step: the first ray of the frame sees it.
    world.RunFrame(0.001f);
    sw->GetTransform()->SetPosition({0, 1, 7});
    sw->GetTransform()->SetLocalScale({3, 3, 3});
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f, LayerMask::GetMask({"Switch"})));
    // Scaled by three, the box reaches 1.5 units from its centre: 7 - 1.5 = 5.5. A stale pose
    // would still give 4.5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

    // Triggers are hit unless asked otherwise.
    Box("Mist", {0, 1, 1.5f}, {2, 2, 0.5f}, true, true);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f));
    EXPECT_EQ(hit.collider->GetGameObject()->Name(), "Mist");
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10.0f, Physics::DEFAULT_RAYCAST_LAYERS,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->GetGameObject(), sw);
}

TEST_F(PhysicsComponentTest, CharacterControllerWalksFallsAndSwitchesCollisionOff) {
    Box("Wall", {0, 1, 3}, {10, 2, 1}, true); // face at z = 2.5
    GameObject* player = world.CreateGameObject("Player");
    player->GetTransform()->SetPosition({0, 2, 0});
    auto* cc = player->AddComponent<CharacterController>();
    cc->SetCenter({0, 1, 0});
    // Thirty moves of 0.2 add up to 6 units down from a height of 2, so it is the floor that ends
    // the fall. Move() acts at once, and no frame has to run in between.
    for (int i = 0; i < 30; ++i) cc->Move({0, -0.2f, 0});
    EXPECT_TRUE(cc->IsGrounded());
    EXPECT_NEAR(player->GetTransform()->Position().y, 0.0f, 0.03f) << "feet on the floor";
    const CollisionFlags flags = cc->Move({0, 0, 5});
    EXPECT_TRUE(flags & COLLIDED_SIDES);
    // The wall's face is at 2.5, so the capsule's axis stops half a unit before it instead of
    // travelling the full 5.
    EXPECT_NEAR(player->GetTransform()->Position().z, 2.0f, 0.03f);

    // Collision off: rays and triggers no longer see the capsule, but it still walks into walls.
    GameObject* enemy = Capsule("Enemy", {0, 0.05f, 1.2f}, true);
    auto* playerLog = player->AddComponent<PhysicsTestTriggerLog>();
    Step();
    ASSERT_EQ(playerLog->calls.size(), 1u);
    EXPECT_EQ(playerLog->calls[0].other, "Enemy");
    RaycastHit hit;
    // Passes across the player at z = 2, with all layers in the mask. Triggers are ignored so that
    // only the controller's own capsule can answer.
    ASSERT_TRUE(Physics::Raycast({-3, 1, 2}, {1, 0, 0}, hit, 10.0f, ~0u, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, cc);
    cc->SetDetectCollisions(false);
    EXPECT_FALSE(Physics::Raycast({-3, 1, 2}, {1, 0, 0}, hit, 10.0f, ~0u, QueryTriggerInteraction::Ignore));
    // Switching detection off counts as leaving the trigger, so the player is sent an exit
    // although nobody moved.
    Step();
    ASSERT_EQ(playerLog->calls.size(), 2u);
    EXPECT_FALSE(playerLog->calls[1].enter);
    cc->Move({0, 0, 1});
    EXPECT_LT(player->GetTransform()->Position().z, 2.05f);
    cc->SetDetectCollisions(true);
    Step();
    EXPECT_EQ(playerLog->calls.size(), 3u) << "back on, the chaser touches it again";
    (void)enemy;

    LogCapture log;
    cc->SetEnabled(false);
    cc->Move({0, 0, -1});
    cc->Move({0, 0, -1});
    EXPECT_EQ(log.Count("inactive controller"), 1) << "warned once, not every frame";
    // Had the two moves been carried out, the player would be near z = 0. The tolerance is wider
    // here because the push into the wall above may have shifted it slightly.
    EXPECT_NEAR(player->GetTransform()->Position().z, 2.0f, 0.06f);
}

TEST(PhysicsLayerMask, ReadsIntegersAndLayerNamesFromJson) {
    // A minimal context that collects reported problems. Masks involve neither object references
    // nor assets, so those hooks do nothing.
    struct Ctx : LoadContext {
        std::vector<std::string> problems;
        void DeferRef(const Json&, std::function<Object*(Object*)>, std::function<void(Object*)>) override {}
        std::shared_ptr<Asset> LoadAsset(const std::string&, const TypeInfo&) override { return nullptr; }
        void Problem(const std::string& m) override { problems.push_back(m); }
    } ctx;
    // Layer 9 becomes bit 1 << 9 = 512, so together with "Default" on bit 0 the third case gives
    // 513.
    LayerMask::SetLayerName(9, "Enemy");
    struct Case {
        const char* json;
        uint32_t value;
        size_t problems;
    };
    const Case cases[] = {
        {"256", 256u, 0},                               // a plain integer mask
        {"-1", 0xFFFFFFFFu, 0},                         // "everything"
        {R"(["Default", "Enemy"])", 1u | (1u << 9), 0}, // by name
        {R"(["Enemy", "NoSuchLayer"])", 1u << 9, 1},    // unknown names are reported and skipped
    };
    for (const Case& c : cases) {
        // The context is shared by all cases, so the list is emptied to make each count belong to
        // one case.
        ctx.problems.clear();
        LayerMask m;
        EXPECT_TRUE(FieldCodec<LayerMask>::Load(m, Json::parse(c.json), ctx)) << c.json;
        EXPECT_EQ(m.value, c.value) << c.json;
        EXPECT_EQ(ctx.problems.size(), c.problems) << c.json;
    }
    LayerMask m{7};
    // An unknown name inside a list still loads with a problem noted, but a bare string is the
    // wrong shape and makes Load() return false.
    EXPECT_FALSE(FieldCodec<LayerMask>::Load(m, Json::parse(R"("Enemy")"), ctx));
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    // An unknown name gives -1, so check the result before using it as a shift count.
    EXPECT_EQ(LayerMask::NameToLayer("nothing"), -1);
}
