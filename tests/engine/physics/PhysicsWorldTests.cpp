// PhysicsWorld: ray casts, trigger overlap events and the character capsule move.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

BodyId AddFloor(PhysicsWorld& w) {
    BodyDesc d;
    d.shape = ShapeDesc::Box({50, 0.5f, 50});
    d.position = {0, -0.5f, 0};
    d.isStatic = true;
    return w.CreateBody(d);
}

// A static ramp whose top surface starts at the origin and rises along +x at `degrees`.
void AddRamp(PhysicsWorld& w, float degrees) {
    const float len = 20.0f;
    BodyDesc d;
    d.shape = ShapeDesc::Box({len * 0.5f, 0.5f, 5.0f});
    d.isStatic = true;
    d.rotation = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
    d.position = d.rotation * glm::vec3(len * 0.5f, -0.5f, 0.0f);
    w.CreateBody(d);
}

// Walks a standard capsule (r 0.5, h 2) the way the player does every frame: a sideways
// move, then a fall with a small constant push down. Returns the last result.
CharacterMoveResult Walk(PhysicsWorld& w, glm::vec3& centre, glm::vec3 stepPerFrame, int frames) {
    CharacterMoveResult r;
    for (int i = 0; i < frames; ++i) {
        centre = w.MoveCharacter({}, centre, stepPerFrame, {}).position;
        r = w.MoveCharacter({}, centre, {0, -0.04f, 0}, {});
        centre = r.position;
    }
    return r;
}

// A world with a 100 x 100 floor whose top is at y = 0 (layer 0, static).
class PhysicsWorldTest : public ::testing::Test {
protected:
    PhysicsWorld world;
    BodyId floor;

    void SetUp() override { floor = AddFloor(world); }

    BodyId StaticBox(glm::vec3 pos, glm::vec3 half, int layer = 0, uint64_t user = 0) {
        BodyDesc d;
        d.shape = ShapeDesc::Box(half);
        d.position = pos;
        d.layer = layer;
        d.isStatic = true;
        d.userData = user;
        return world.CreateBody(d);
    }

    BodyId Kinematic(ShapeDesc shape, glm::vec3 pos, bool trigger = false, uint64_t user = 0, int layer = 0) {
        BodyDesc d;
        d.shape = shape;
        d.position = pos;
        d.isTrigger = trigger;
        d.userData = user;
        d.layer = layer;
        return world.CreateBody(d);
    }
};

std::vector<TriggerEvent> Events(PhysicsWorld& w) {
    const auto& e = w.Step();
    return {e.begin(), e.end()};
}

} // namespace

TEST_F(PhysicsWorldTest, RaycastReportsClosestHitWithPointNormalAndDistance) {
    const BodyId nearBox = StaticBox({0, 1, 5}, {0.5f, 0.5f, 0.5f}, 0, 7);
    StaticBox({0, 1, 9}, {0.5f, 0.5f, 0.5f});
    const auto hit = world.Raycast({0, 1, 0}, {0, 0, 2}, 100.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, nearBox);
    EXPECT_EQ(hit->userData, 7u);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);

    // Straight down onto the floor.
    const auto down = world.Raycast({3, 2, 3}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->body, floor);
    EXPECT_NEAR(down->distance, 2.0f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1.0f, 1e-3f);
}

TEST_F(PhysicsWorldTest, RaycastHonoursMaskDistanceTriggersAndBodyState) {
    const BodyId wall = StaticBox({0, 1, 5}, {2, 2, 0.5f}, 3);
    const BodyId trigger = Kinematic(ShapeDesc::Box({2, 2, 0.5f}), {0, 1, 3}, true, 0, 0);
    struct Case {
        const char* why;
        uint32_t mask;
        float maxDistance;
        TriggerQuery triggers;
        std::optional<BodyId> expect;
    };
    const Case cases[] = {
        {"triggers are hit by default", ALL_LAYERS, 100, TriggerQuery::Collide, trigger},
        {"ignoring triggers reaches the wall", ALL_LAYERS, 100, TriggerQuery::Ignore, wall},
        {"a mask of the wall's layer only skips the trigger on layer 0", 1u << 3, 100, TriggerQuery::Collide, wall},
        {"a mask without layers 0 and 3 hits nothing", ~((1u << 3) | 1u), 100, TriggerQuery::Collide, std::nullopt},
        {"the wall face at 4.5 lies beyond a 4.4 ray", 1u << 3, 4.4f, TriggerQuery::Collide, std::nullopt},
        {"a 4.6 ray reaches the wall face", 1u << 3, 4.6f, TriggerQuery::Collide, wall},
    };
    for (const Case& c : cases) {
        const auto hit = world.Raycast({0, 1, 0}, {0, 0, 1}, c.maxDistance, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), c.expect.has_value()) << c.why;
        if (hit) {
            EXPECT_EQ(hit->body, *c.expect) << c.why;
        }
    }

    world.SetEnabled(wall, false);
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, 1u << 3)) << "a disabled body is not hit";
    world.SetEnabled(wall, true);
    EXPECT_TRUE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, 1u << 3)) << "re-enabled";
    world.DestroyBody(wall);
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, 100, 1u << 3)) << "a destroyed body is not hit";

    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 0}, 100)) << "a zero direction casts nothing";
    EXPECT_FALSE(world.Raycast({0, 1, 0}, {0, 0, 1}, 0)) << "a zero length casts nothing";
}

TEST_F(PhysicsWorldTest, RayStartingInsideAShapeSkipsItAndRotationsCount) {
    const BodyId around = StaticBox({0, 1, 0}, {1, 1, 1});
    const BodyId ahead = StaticBox({0, 1, 6}, {0.5f, 0.5f, 0.5f});
    const auto hit = world.Raycast({0, 1, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NE(hit->body, around);
    EXPECT_EQ(hit->body, ahead);

    // A unit cube turned 45 degrees about Y shows its edge at 0.707 from its centre.
    BodyDesc d;
    d.shape = ShapeDesc::Box({0.5f, 0.5f, 0.5f});
    d.position = {10, 1, 0};
    d.rotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
    const BodyId turned = world.CreateBody(d);
    const auto edge = world.Raycast({5, 1, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(edge.has_value());
    EXPECT_EQ(edge->body, turned);
    // Box edges are rounded by the collision margin (1 cm).
    EXPECT_NEAR(edge->distance, 5.0f - std::sqrt(0.5f), 5e-3f);
}

TEST_F(PhysicsWorldTest, TriggerReportsEnterOnceThenExitWhenLeaving) {
    const BodyId zone = Kinematic(ShapeDesc::Box({1, 1, 1}), {0, 2, 0}, true, 100);
    const BodyId ball = Kinematic(ShapeDesc::Sphere(0.5f), {5, 2, 0}, false, 200);
    EXPECT_TRUE(Events(world).empty());

    world.SetTransform(ball, {1.2f, 2, 0}, glm::quat(1, 0, 0, 0));
    auto e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].enter);
    EXPECT_EQ(e[0].a, zone);
    EXPECT_EQ(e[0].b, ball);
    EXPECT_EQ(e[0].userA, 100u);
    EXPECT_EQ(e[0].userB, 200u);
    EXPECT_EQ(world.Overlaps(zone), std::vector<BodyId>{ball});

    world.SetTransform(ball, {0.3f, 2, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(Events(world).empty()) << "staying inside reports nothing";

    world.SetTransform(ball, {1.6f, 2, 0}, glm::quat(1, 0, 0, 0));
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FALSE(e[0].enter);
    EXPECT_TRUE(world.Overlaps(zone).empty());

    // A jump straight into the middle (no frame on the border) still enters.
    world.SetTransform(ball, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].enter);
}

TEST_F(PhysicsWorldTest, DisablingOrDestroyingEndsOverlapsWithAnExit) {
    const BodyId zone = Kinematic(ShapeDesc::Box({1, 1, 1}), {0, 2, 0}, true, 1);
    const BodyId a = Kinematic(ShapeDesc::Capsule(0.3f, 1.5f), {0.5f, 2, 0}, false, 2);
    const BodyId b = Kinematic(ShapeDesc::Sphere(0.3f), {-0.5f, 2, 0}, false, 3);
    EXPECT_EQ(Events(world).size(), 2u);

    world.SetEnabled(a, false);
    auto e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FALSE(e[0].enter);
    EXPECT_EQ(e[0].a, zone);
    EXPECT_EQ(e[0].b, a);
    world.SetEnabled(a, true);
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].enter);

    world.DestroyBody(b);
    EXPECT_FALSE(world.IsAlive(b));
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FALSE(e[0].enter);
    EXPECT_EQ(e[0].b, b);
    EXPECT_EQ(e[0].userB, 3u) << "the exit still carries the destroyed body's user data";

    // The freed slot is reused, but the old handle stays dead.
    const BodyId c = Kinematic(ShapeDesc::Sphere(0.3f), {10, 2, 0});
    EXPECT_EQ(c.index, b.index);
    EXPECT_FALSE(world.IsAlive(b));
    EXPECT_TRUE(world.IsAlive(c));
    world.SetTransform(b, {0, 2, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(world.GetPosition(c).x, 10.0f, 1e-5f) << "a stale handle moves nothing";
}

TEST_F(PhysicsWorldTest, BodiesMovedWhileNoTriggerLooksAreSeenWhereTheyAreOnceOneDoes) {
    // Moving bodies reach the broadphase only when something asks it; whatever asks must see
    // them where they are now, not where they were when last asked.
    const BodyId walker = Kinematic(ShapeDesc::Capsule(0.4f, 1.8f), {0, 1, 0}, false, 7);
    for (int i = 1; i <= 100; ++i) {
        world.SetTransform(walker, {0.2f * static_cast<float>(i), 1, 0}, glm::quat(1, 0, 0, 0));
        EXPECT_TRUE(Events(world).empty());
    }
    const auto hit = world.Raycast({20, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->body, walker);
    EXPECT_NEAR(hit->point.y, 1.9f, 0.02f);
    EXPECT_FALSE(world.Raycast({0, 5, 0}, {0, -1, 0}, 4.5f).has_value()) << "nothing left where it started";

    // A trigger made where it stands reports it; taking the only trigger away ends the pair.
    const BodyId zone = Kinematic(ShapeDesc::Box({1, 1, 1}), {20, 1.5f, 0}, true, 8);
    auto e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].enter);
    EXPECT_EQ(e[0].a, walker);
    EXPECT_EQ(e[0].b, zone);
    for (int i = 1; i <= 20; ++i) world.SetTransform(walker, {20 + 0.2f * i, 1, 0}, glm::quat(1, 0, 0, 0));
    e = Events(world);
    ASSERT_EQ(e.size(), 1u) << "walked out of the zone between two steps";
    EXPECT_FALSE(e[0].enter);
    world.SetTransform(walker, {20, 1, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(Events(world).size(), 1u);
    world.SetTrigger(zone, false);
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FALSE(e[0].enter) << "no trigger left, and the last pair still ends with an exit";
    EXPECT_TRUE(Events(world).empty());
}

TEST_F(PhysicsWorldTest, OnlyPairsWithATriggerAndCollidingLayersReport) {
    // Two static bodies never report (the floor touches every zone below).
    Kinematic(ShapeDesc::Box({1, 1, 1}), {20, 1, 0}, false);
    StaticBox({20, 1, 0.5f}, {1, 1, 1}); // solid against solid: nothing
    BodyDesc staticZone;
    staticZone.shape = ShapeDesc::Box({1, 1, 1});
    staticZone.position = {0, 0.5f, 0};
    staticZone.isStatic = true;
    staticZone.isTrigger = true;
    const BodyId zone = world.CreateBody(staticZone);
    EXPECT_TRUE(Events(world).empty()) << "static trigger on static floor, solid against solid";

    // A moving body on layer 5 enters the static zone; then layers 0 and 5 stop seeing each other.
    const BodyId mover = Kinematic(ShapeDesc::Sphere(0.4f), {0, 1, 0}, false, 0, 5);
    auto e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].enter);
    world.SetLayerCollision(0, 5, false);
    EXPECT_FALSE(world.LayersCollide(5, 0));
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FALSE(e[0].enter) << "turning the layer pair off ends the overlap";
    world.SetLayerCollision(0, 5, true);
    EXPECT_EQ(Events(world).size(), 1u);

    // A collider turned into a trigger at run time starts reporting (zones added by code).
    world.SetTrigger(zone, false);
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_FALSE(e[0].enter) << "solid zone against solid mover";
    world.SetTrigger(zone, true);
    e = Events(world);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].enter);
    EXPECT_EQ(world.Overlaps(mover), std::vector<BodyId>{zone});
}

TEST_F(PhysicsWorldTest, CharacterFallsToTheGroundAndReportsGrounded) {
    glm::vec3 c{0, 3, 0};
    CharacterMoveResult r = world.MoveCharacter({}, c, {0, -0.5f, 0}, {});
    EXPECT_FALSE(r.Grounded()) << "still in the air";
    EXPECT_NEAR(r.position.y, 2.5f, 1e-4f);
    for (int i = 0; i < 10; ++i) r = world.MoveCharacter({}, r.position, {0, -0.5f, 0}, {});
    EXPECT_TRUE(r.Grounded());
    EXPECT_NEAR(r.position.y, 1.0f, 0.03f) << "rests on the floor (centre one half-height up)";
    EXPECT_GE(r.position.y, 1.0f);

    // Standing still with the small push down stays grounded and does not sink.
    for (int i = 0; i < 50; ++i) r = world.MoveCharacter({}, r.position, {0, -0.04f, 0}, {});
    EXPECT_TRUE(r.Grounded());
    EXPECT_NEAR(r.position.y, 1.0f, 0.03f);

    // Moving up is never grounded.
    r = world.MoveCharacter({}, r.position, {0, 0.2f, 0}, {});
    EXPECT_FALSE(r.Grounded());
    EXPECT_NEAR(r.position.y, 1.2f, 0.03f);
}

TEST_F(PhysicsWorldTest, CharacterStopsAtWallsAndSlidesAlongThem) {
    StaticBox({2, 1, 0}, {0.5f, 2, 10}); // face at x = 1.5
    glm::vec3 c{0, 1.02f, 0};
    const CharacterMoveResult r = world.MoveCharacter({}, c, {2, 0, 1}, {});
    EXPECT_NEAR(r.position.x, 1.0f, 0.03f) << "stops a radius from the wall";
    EXPECT_LE(r.position.x, 1.0f);
    EXPECT_NEAR(r.position.z, 1.0f, 0.05f) << "keeps the motion along the wall";
    EXPECT_NEAR(r.position.y, 1.02f, 0.03f) << "the wall neither lifts nor sinks it";
    EXPECT_TRUE(r.flags & COLLIDED_SIDES);

    // Moving away from the wall it touches is free.
    const CharacterMoveResult back = world.MoveCharacter({}, r.position, {-1, 0, 0}, {});
    EXPECT_NEAR(back.position.x, r.position.x - 1.0f, 1e-3f);

    // Into a corner: nothing gets through either wall.
    StaticBox({0, 1, 3}, {10, 2, 0.5f}); // face at z = 2.5
    glm::vec3 p{0.5f, 1.02f, 1.5f};
    for (int i = 0; i < 30; ++i) p = world.MoveCharacter({}, p, {0.2f, 0, 0.2f}, {}).position;
    EXPECT_LE(p.x, 1.0f + 1e-3f);
    EXPECT_LE(p.z, 2.0f + 1e-3f);
}

TEST(PhysicsWorldCharacter, ClimbsLedgesUpToTheStepOffset) {
    // Ledge heights against the default step offset of 0.3.
    struct Case {
        float ledge;
        bool climbs;
    };
    const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.6f, false}, {1.0f, false}};
    for (const Case& k : cases) {
        PhysicsWorld w;
        AddFloor(w);
        BodyDesc ledge;
        ledge.shape = ShapeDesc::Box({5, k.ledge * 0.5f, 5});
        ledge.position = {7, k.ledge * 0.5f, 0}; // front face at x = 2
        ledge.isStatic = true;
        w.CreateBody(ledge);
        glm::vec3 c{0, 1.02f, 0};
        const CharacterMoveResult r = Walk(w, c, {0.1f, 0, 0}, 60);
        if (k.climbs) {
            EXPECT_GT(c.x, 5.0f) << "ledge " << k.ledge;
            EXPECT_NEAR(c.y, 1.0f + k.ledge, 0.04f) << "ledge " << k.ledge;
        } else {
            EXPECT_LT(c.x, 1.6f) << "ledge " << k.ledge;
            EXPECT_NEAR(c.y, 1.0f, 0.04f) << "ledge " << k.ledge;
        }
        EXPECT_TRUE(r.Grounded()) << "ledge " << k.ledge;
    }
}

TEST(PhysicsWorldCharacter, WalksUpGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case k : {Case{20, true}, Case{35, true}, Case{60, false}}) {
        PhysicsWorld w;
        AddFloor(w);
        AddRamp(w, k.degrees);
        glm::vec3 c{-2, 1.02f, 0};
        const CharacterMoveResult r = Walk(w, c, {0.1f, 0, 0}, 60);
        if (k.climbs) {
            // Centre height above the ramp surface under it: a bit over half the height on a slope.
            EXPECT_GT(c.x, 3.0f) << k.degrees;
            EXPECT_GT(c.y, 1.0f + std::tan(glm::radians(k.degrees)) * (c.x - 0.5f)) << k.degrees;
            EXPECT_TRUE(r.Grounded()) << k.degrees;
        } else {
            EXPECT_LT(c.x, 0.6f) << k.degrees;
            EXPECT_LT(c.y, 1.5f) << k.degrees;
        }
    }
}

TEST_F(PhysicsWorldTest, CharacterHitsCeilingsPassesTriggersAndMeetsOtherBodies) {
    StaticBox({0, 3.5f, 0}, {2, 0.5f, 2}); // ceiling underside at y = 3
    CharacterMoveResult r = world.MoveCharacter({}, {0, 1.02f, 0}, {0, 2, 0}, {});
    EXPECT_TRUE(r.flags & COLLIDED_ABOVE);
    EXPECT_FALSE(r.Grounded());
    EXPECT_NEAR(r.position.y, 2.0f, 0.03f);
    EXPECT_LE(r.position.y, 2.0f);

    // A trigger in the way is passed through; another character's solid capsule blocks; the
    // mover's own body is ignored.
    const BodyId self = Kinematic(ShapeDesc::Capsule(0.5f, 2), {10, 1.02f, 0});
    Kinematic(ShapeDesc::Box({0.5f, 2, 2}), {12, 1, 0}, true);
    Kinematic(ShapeDesc::Capsule(0.5f, 2), {15, 1.02f, 0});
    r = world.MoveCharacter(self, {10, 1.02f, 0}, {10, 0, 0}, {});
    EXPECT_NEAR(r.position.x, 14.0f, 0.03f);

    // A layer left out of the mask does not block.
    StaticBox({20, 1, 0}, {0.5f, 2, 2}, 4);
    CharacterMoveSettings s;
    s.layerMask = ALL_LAYERS & ~(1u << 4);
    r = world.MoveCharacter({}, {18, 1.02f, 0}, {4, 0, 0}, s);
    EXPECT_NEAR(r.position.x, 22.0f, 1e-3f);
    s.layerMask = ALL_LAYERS;
    r = world.MoveCharacter({}, {18, 1.02f, 0}, {4, 0, 0}, s);
    EXPECT_NEAR(r.position.x, 19.0f, 0.03f);
}

TEST_F(PhysicsWorldTest, CharacterIsPushedOutOfWhatMovedIntoIt) {
    // Sunk 0.2 into the floor.
    CharacterMoveResult r = world.MoveCharacter({}, {0, 0.8f, 0}, {0, -0.04f, 0}, {});
    EXPECT_NEAR(r.position.y, 1.0f, 0.04f);
    EXPECT_TRUE(r.Grounded());

    // A box placed across its side.
    StaticBox({0.8f, 1, 5}, {0.5f, 0.5f, 0.5f});
    r = world.MoveCharacter({}, {0, 1.02f, 5}, {0, -0.04f, 0}, {});
    EXPECT_LE(r.position.x, -0.2f + 0.01f);
}
