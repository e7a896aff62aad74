// Capsules moved in batches against the static level (PhysicsWorld::MoveCharacters) and the
// CapsuleMover component that walks them under gravity in a running World.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/WorkerPool.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float STEP = 1.0f / 60.0f;
constexpr int MOVING_LAYER = 3;

glm::quat Yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }

// The level every batch test moves in: a floor, a box, the same box turned about Y, a ramp
// tilted about Z (not upright, so not in closed form), a low ledge, a sphere and a pillar.
struct Level {
    PhysicsWorld world;
    Level() {
        Static(ShapeDesc::Box({50, 0.5f, 50}), {0, -0.5f, 0});
        Static(ShapeDesc::Box({2, 1, 2}), {6, 1, 0});
        Static(ShapeDesc::Box({2, 1, 2}), {-6, 1, 0}, Yaw(30));
        Static(ShapeDesc::Box({3, 0.2f, 2}), {0, 0.5f, 8}, glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 0, 1)));
        Static(ShapeDesc::Box({2, 0.1f, 2}), {0, 0.1f, -8});
        Static(ShapeDesc::Sphere(1.0f), {8, 0.5f, 8});
        Static(ShapeDesc::Capsule(0.5f, 3.0f), {-8, 1.5f, 8});
        // A moving body is no obstacle to the batch.
        BodyDesc moving;
        moving.shape = ShapeDesc::Box({1, 1, 1});
        moving.position = {0, 1, -14};
        moving.layer = MOVING_LAYER;
        world.CreateBody(moving);
    }
    void Static(const ShapeDesc& shape, glm::vec3 at, glm::quat rot = glm::quat(1, 0, 0, 0)) {
        BodyDesc d;
        d.shape = shape;
        d.position = at;
        d.rotation = rot;
        d.isStatic = true;
        world.CreateBody(d);
    }
};

CharacterMoveSettings Capsule() {
    CharacterMoveSettings s;
    s.radius = 0.4f;
    s.height = 1.8f;
    return s;
}

// Lowest point of the capsule standing at rest on the floor: its centre is the half height
// plus the skin above y = 0.
constexpr float REST_Y = 0.9f + 0.02f;

// Gap between an upright capsule (centre c, radius r, half segment h) and the box of half
// extents e at `at` turned by `yaw` degrees; negative when they overlap.
float CapsuleBoxGap(glm::vec3 c, float r, float h, glm::vec3 at, glm::vec3 e, float yaw) {
    const glm::vec3 p = glm::inverse(Yaw(yaw)) * (c - at);
    const float dx = std::max(std::abs(p.x) - e.x, 0.0f);
    const float dz = std::max(std::abs(p.z) - e.z, 0.0f);
    const float dy = std::max(std::abs(p.y) - (e.y + h), 0.0f);
    const float outside = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (outside > 0.0f) return outside - r;
    return -std::min({e.x - std::abs(p.x), e.z - std::abs(p.z), e.y + h - std::abs(p.y)}) - r;
}

} // namespace

TEST(CapsuleBatch, MovesAsTheWorldsOwnSweepDoes) {
    // The batch works from its own copy of the static shapes (closed form for upright ones,
    // Bullet's pair tests for the ramp); one move from the same start must end where the
    // world's sweep through Bullet's broadphase ends.
    Level level;
    struct Case {
        const char* what;
        glm::vec3 start; // capsule centre
        glm::vec3 delta;
    };
    const Case cases[] = {
        {"walks on the floor", {0, REST_Y, 0}, {0.3f, -0.003f, 0.1f}},
        {"stops at a box face", {3.5f, REST_Y, 0}, {1.0f, -0.003f, 0}},
        {"slides along a box face", {3.5f, REST_Y, 0}, {0.6f, -0.003f, 0.4f}},
        {"meets a box corner diagonally", {3.5f, REST_Y, -2.5f}, {0.8f, -0.003f, 0.8f}},
        {"stops at the turned box", {-2.5f, REST_Y, 0}, {-1.5f, -0.003f, 0}},
        {"climbs the low ledge", {-2.5f, REST_Y, -8}, {0.5f, -0.003f, 0}},
        {"walks up the ramp", {-4.0f, REST_Y, 8}, {0.6f, -0.003f, 0}},
        {"meets the sphere", {6.0f, REST_Y, 8}, {0.9f, -0.003f, 0}},
        {"meets the pillar", {-6.5f, REST_Y, 8}, {-0.9f, -0.003f, 0}},
        {"falls onto the box top", {6, 3.5f, 0}, {0, -1.0f, 0}},
        {"starts sunk into the floor", {0, 0.7f, 3}, {0.1f, 0, 0}},
        {"starts inside a box wall", {4.2f, REST_Y, 0}, {0, -0.003f, 0}},
        {"passes through a moving body", {-1.5f, REST_Y, -14}, {1.0f, -0.003f, 0}},
    };
    std::vector<CharacterMoveRequest> in;
    for (const Case& c : cases) in.push_back({c.start, c.delta, Capsule(), BodyId{}});
    std::vector<CharacterMoveResult> out(in.size());
    level.world.MoveCharacters(in, out);
    for (size_t i = 0; i < in.size(); ++i) {
        const Case& c = cases[i];
        CharacterMoveResult want = level.world.MoveCharacter(BodyId{}, c.start, c.delta, Capsule());
        if (std::string(c.what) == "passes through a moving body")
            want = level.world.MoveCharacter(BodyId{}, c.start, c.delta, [] {
                CharacterMoveSettings s = Capsule();
                s.layerMask = ~(1u << MOVING_LAYER); // the world's sweep would stop at it
                return s;
            }());
        EXPECT_LT(glm::distance(out[i].position, want.position), 0.01f)
            << c.what << ": batch (" << out[i].position.x << ", " << out[i].position.y << ", " << out[i].position.z
            << "), world (" << want.position.x << ", " << want.position.y << ", " << want.position.z << ")";
        EXPECT_EQ(out[i].Grounded(), want.Grounded()) << c.what;
        EXPECT_EQ(out[i].flags & COLLIDED_SIDES, want.flags & COLLIDED_SIDES) << c.what;
    }
}

TEST(CapsuleBatch, ThreadCountDoesNotChangeTheOutcome) {
    // 400 capsules dropped over the level walk in all directions for two seconds, each step
    // starting from the last; one thread and four must agree to the bit.
    auto run = [](int threads) {
        Level level;
        WorkerPool pool(threads);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> pos(-12.0f, 12.0f), dir(-1.0f, 1.0f);
        std::vector<CharacterMoveRequest> in;
        std::vector<glm::vec3> velocity;
        for (int i = 0; i < 400; ++i) {
            in.push_back({{pos(rng), 1.5f + dir(rng), pos(rng)}, {}, Capsule(), BodyId{}});
            velocity.push_back({4.0f * dir(rng), 0, 4.0f * dir(rng)});
        }
        std::vector<CharacterMoveResult> out(in.size());
        for (int step = 0; step < 120; ++step) {
            for (size_t i = 0; i < in.size(); ++i) {
                velocity[i].y = out[i].Grounded() ? 0.0f : velocity[i].y - 9.81f * STEP;
                in[i].delta = velocity[i] * STEP;
            }
            level.world.MoveCharacters(in, out, &pool);
            for (size_t i = 0; i < in.size(); ++i) in[i].position = out[i].position;
        }
        return out;
    };
    const std::vector<CharacterMoveResult> one = run(1);
    const std::vector<CharacterMoveResult> four = run(4);
    int grounded = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].position.x, four[i].position.x) << "capsule " << i;
        EXPECT_EQ(one[i].position.y, four[i].position.y) << "capsule " << i;
        EXPECT_EQ(one[i].position.z, four[i].position.z) << "capsule " << i;
        EXPECT_EQ(one[i].flags, four[i].flags) << "capsule " << i;
        grounded += one[i].Grounded();
    }
    EXPECT_GT(grounded, 300) << "most capsules should have landed by now";
}

namespace {

class CapsuleMoverTest : public ::testing::Test {
protected:
    std::unique_ptr<World> world;

    void SetUp() override { Fresh(); }

    // A new world with only the floor (each case of a table starts from one).
    void Fresh() {
        world.reset();
        world = std::make_unique<World>();
        Time::SetFixedDeltaTime(STEP);
        Box({0, -0.5f, 0}, {100, 1, 100});
    }

    void Box(glm::vec3 at, glm::vec3 size, float yaw = 0.0f) {
        GameObject* g = world->CreateGameObject("Box");
        g->GetTransform()->SetPosition(at);
        g->GetTransform()->SetRotation(Yaw(yaw));
        auto* c = g->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetIsStatic(true);
    }

    // A chaser's capsule (radius 0.4, 1.8 high) with its object's origin at its feet.
    CapsuleMover* Mover(glm::vec3 feet) {
        GameObject* g = world->CreateGameObject("Mover");
        g->GetTransform()->SetPosition(feet);
        auto* m = g->AddComponent<CapsuleMover>();
        m->SetCenter({0, 0.9f, 0});
        m->SetRadius(0.4f);
        m->SetHeight(1.8f);
        return m;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->RunFrame(STEP);
    }
};

} // namespace

TEST_F(CapsuleMoverTest, WalksOffALedgeFallsAndLands) {
    struct Case {
        const char* what;
        float ledge;  // height of the box top it starts on
        float speed;  // walking speed, units per second
    };
    const Case cases[] = {{"a 2 m box at walking speed", 2.0f, 4.0f},
                          {"a 4 m box at a run", 4.0f, 9.0f},
                          {"a step lower than the step offset", 0.2f, 4.0f}};
    for (const Case& c : cases) {
        Fresh();
        Box({0, c.ledge * 0.5f, 0}, {4, c.ledge, 4});
        CapsuleMover* m = Mover({0, c.ledge + 0.02f, 0});
        m->SetWantedVelocity({c.speed, 0, 0});
        bool airborne = false;
        float lowest = 1e9f;
        for (int f = 0; f < 180; ++f) {
            world->RunFrame(STEP);
            const glm::vec3 p = m->GetTransform()->Position();
            airborne = airborne || !m->IsGrounded();
            lowest = std::min(lowest, p.y);
            if (p.x < 2.0f) {
                EXPECT_NEAR(p.y, c.ledge + 0.02f, 1e-3f) << c.what << ": still on the box at frame " << f;
            }
        }
        const glm::vec3 p = m->GetTransform()->Position();
        EXPECT_GT(p.x, 2.4f) << c.what;
        EXPECT_NEAR(p.y, 0.02f, 1e-3f) << c.what << ": should stand on the floor a skin above it";
        EXPECT_GT(lowest, -1e-3f) << c.what << ": never sinks into the floor";
        EXPECT_TRUE(m->IsGrounded()) << c.what;
        if (c.ledge > 0.3f) {
            EXPECT_TRUE(airborne) << c.what << ": a drop higher than the step offset is a fall";
        }
    }
}

TEST_F(CapsuleMoverTest, NeverEntersABoxFromAnySide) {
    struct Case {
        const char* what;
        glm::vec3 start;
        glm::vec3 velocity;
        float yaw; // of the box
    };
    // A 4 x 3 x 4 box at (0, 1.5, 0).
    const Case cases[] = {
        {"head on at 4 m/s", {-5, 0.02f, 0}, {4, 0, 0}, 0},
        {"head on at 30 m/s", {-9, 0.02f, 0.5f}, {30, 0, 0}, 0},
        {"into a corner diagonally", {-5, 0.02f, -5}, {3, 0, 3}, 0},
        {"glancing along a face", {-5, 0.02f, -2.3f}, {4, 0, 0.5f}, 0},
        {"into a box turned 45 degrees", {-6, 0.02f, 0.3f}, {4, 0, 0}, 45},
        {"into a box turned 10 degrees", {0.5f, 0.02f, 6}, {0, 0, -6}, 10},
    };
    for (const Case& c : cases) {
        Fresh();
        Box({0, 1.5f, 0}, {4, 3, 4}, c.yaw);
        CapsuleMover* m = Mover(c.start);
        m->SetWantedVelocity(c.velocity);
        float closest = 1e9f;
        for (int f = 0; f < 150; ++f) {
            world->RunFrame(STEP);
            const glm::vec3 centre = m->GetTransform()->Position() + glm::vec3(0, 0.9f, 0);
            const float gap = CapsuleBoxGap(centre, 0.4f, 0.5f, {0, 1.5f, 0}, {2, 1.5f, 2}, c.yaw);
            closest = std::min(closest, gap);
            ASSERT_GT(gap, -1e-3f) << c.what << ": inside the box at frame " << f;
        }
        EXPECT_LT(closest, 0.05f) << c.what << ": should have reached the box";
        EXPECT_NEAR(m->GetTransform()->Position().y, 0.02f, 1e-3f) << c.what << ": stays on the floor";
    }
}

TEST_F(CapsuleMoverTest, StandsStillOnTheGroundWithoutCreeping) {
    struct Case {
        const char* what;
        glm::vec3 feet;
        bool onBox; // a 1 m box under it
    };
    const Case cases[] = {{"at rest on the floor", {3, 0.02f, 3}, false},
                          {"dropped from a metre", {-3, 1.0f, 2}, false},
                          {"sunk a little into the floor", {0, -0.1f, -4}, false},
                          {"dropped onto a box", {10, 2.5f, 10}, true}};
    for (const Case& c : cases) {
        Fresh();
        if (c.onBox) Box({10, 0.5f, 10}, {4, 1, 4});
        CapsuleMover* m = Mover(c.feet);
        Frames(60);
        const glm::vec3 settled = m->GetTransform()->Position();
        EXPECT_NEAR(settled.y, (c.onBox ? 1.0f : 0.0f) + 0.02f, 1e-3f) << c.what;
        for (int f = 0; f < 120; ++f) {
            world->RunFrame(STEP);
            ASSERT_TRUE(m->IsGrounded()) << c.what << " at frame " << f;
            ASSERT_EQ(m->GetTransform()->Position(), settled) << c.what << " moved at frame " << f;
            ASSERT_EQ(m->VerticalSpeed(), 0.0f) << c.what;
        }
        EXPECT_NEAR(settled.x, c.feet.x, 1e-4f) << c.what;
        EXPECT_NEAR(settled.z, c.feet.z, 1e-4f) << c.what;
    }
}

TEST_F(CapsuleMoverTest, SwitchedOffMoversStayPutAndLevelChangesAreSeen) {
    CapsuleMover* m = Mover({0, 0.02f, 0});
    m->SetWantedVelocity({4, 0, 0});
    Frames(30);
    const float walked = m->GetTransform()->Position().x;
    EXPECT_NEAR(walked, 2.0f, 0.05f);
    m->SetEnabled(false);
    Frames(30);
    EXPECT_EQ(m->GetTransform()->Position().x, walked) << "a switched-off mover is not moved";
    // A wall built at run time stops it.
    Box({4, 1.5f, 0}, {1, 3, 4});
    m->SetEnabled(true);
    Frames(60);
    EXPECT_NEAR(m->GetTransform()->Position().x, 4 - 0.5f - 0.4f - 0.02f, 0.01f);
    EXPECT_TRUE(m->LastCollisionFlags() & COLLIDED_SIDES);
}
