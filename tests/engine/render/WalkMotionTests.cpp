// A character's walk as drawn: the model bobs and its legs swing in step with how far its
// object moves, opposite legs out of step, and nothing moves while it stands or is placed.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LimbSwing.h"
#include "engine/render/MotionBob.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Plain pointers to objects made by the world; nothing here frees them, so a Walker is to be used
// only while its world lives.
struct Walker {
    engine::GameObject* root;
    engine::MotionBob* bob;
    engine::LimbSwing* left;
    engine::LimbSwing* right;
};

// Builds root, then Body with the MotionBob, then two legs below Body with a LimbSwing each. The
// tests move only the root, so the motion has to be picked up by Body and reach the legs from
// there.
Walker MakeWalker(engine::World& world) {
    engine::GameObject* root = world.CreateGameObject("Walker");
    engine::GameObject* body = world.CreateGameObject("Body", root->GetTransform());
    auto* bob = body->AddComponent<engine::MotionBob>();
    auto leg = [&](const char* name, float offset) {
        engine::GameObject* g = world.CreateGameObject(name, body->GetTransform());
        // The offset also picks the side: 0 is below 90 and puts the leg at x = -0.2, 180 puts it
        // at 0.2.
        g->GetTransform()->SetLocalPosition({offset < 90.0f ? -0.2f : 0.2f, 1.0f, 0.0f});
        auto* swing = g->AddComponent<engine::LimbSwing>();
        swing->phaseOffset = offset;
        return swing;
    };
    return {root, bob, leg("LegL", 0.0f), leg("LegR", 180.0f)};
}

// The lower end of a limb (its -Y) in its parent's space: forward (+Z) when swung forward.
float FootForward(engine::LimbSwing* limb) {
    // Turns the limb's down vector by its local rotation and takes z. At rest this is 0; a turn of
    // 25 degrees about X gives a size of sin 25, about 0.42.
    return (limb->GetTransform()->LocalRotation() * glm::vec3(0.0f, -1.0f, 0.0f)).z;
}

} // namespace

TEST(WalkMotionTest, LegsSwingOppositeInStepWithTheWalkAndRestWhenStanding) {
    test::TestWorld t;
    Walker w = MakeWalker(*t.world);
    const float dt = 1.0f / 60.0f;
    t.Frames(2, dt);

    struct Phase {
        const char* what;
        float speed; // units per second along +Z
        int frames;
        bool swinging;
    };
    // The phases run in order on one walker, so "standing again" checks that a swing left over
    // from the walk dies away.
    const Phase phases[] = {
        {"standing", 0.0f, 30, false},
        {"walking at full speed", 3.5f, 120, true},
        {"standing again", 0.0f, 90, false},
        {"walking slowly", 1.0f, 120, true},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        float most = 0.0f, leftForward = 0.0f, leftBack = 0.0f;
        for (int i = 0; i < p.frames; ++i) {
            engine::Transform* r = w.root->GetTransform();
            // The root is moved before the frame runs, so that frame sees the step: at 3.5 units
            // per second and 60 frames per second, about 0.058 units.
            r->SetPosition(r->Position() + glm::vec3(0.0f, 0.0f, p.speed * dt));
            t.world->RunFrame(dt);
            // The first 30 frames, half a second, aren't measured, because the swing needs time to
            // grow or fade after a change of speed.
            if (i < 30) continue; // easing in or out
            const float l = w.left->Swing(), rt = w.right->Swing();
            EXPECT_NEAR(l, -rt, 1e-3f) << "the legs are out of step by half a cycle";
            EXPECT_LE(std::abs(l), 25.0f + 1e-3f) << "never past the swing's angle";
            // The swing passes through zero in each cycle, so the extremes over the phase are kept
            // instead of a single frame's value.
            most = std::max(most, std::abs(l));
            leftForward = std::max(leftForward, FootForward(w.left));
            leftBack = std::min(leftBack, FootForward(w.left));
        }
        if (p.swinging) {
            // The swing must grow with speed: above 20 of the 25 degrees at 3.5 units per second,
            // but only above 4 at 1 unit per second.
            EXPECT_GT(most, p.speed >= 3.5f ? 20.0f : 4.0f);
            EXPECT_GT(leftForward, 0.05f) << "the foot comes forward";
            EXPECT_LT(leftBack, -0.05f) << "and goes back";
            EXPECT_GT(w.bob->Speed(), 0.9f * p.speed);
        } else {
            EXPECT_LT(most, 1.0f) << "a standing character's legs hang still";
            EXPECT_FLOAT_EQ(w.bob->Speed(), 0.0f);
        }
    }
}

TEST(WalkMotionTest, APlacedCharacterDoesNotTakeAStep) {
    test::TestWorld t;
    Walker w = MakeWalker(*t.world);
    t.Frames(40);
    // A jump of about 32 units between two frames has to be taken as a placement, not as a very
    // fast walk, so the speed stays exactly 0.
    w.root->GetTransform()->SetPosition({30.0f, 0.0f, -12.0f}); // respawned far away
    t.Frames(1);
    EXPECT_FLOAT_EQ(w.bob->Speed(), 0.0f);
    EXPECT_LT(std::abs(w.left->Swing()), 1.0f);
}

TEST(WalkMotionTest, ALimbWithoutAWalkAboveItHangsStill) {
    test::TestWorld t;
    engine::GameObject* arm = t.world->CreateGameObject("Arm");
    auto* swing = arm->AddComponent<engine::LimbSwing>();
    // Taken before the first frame, so the exact comparison at the end shows any turn the swing
    // made.
    const glm::quat rest = arm->GetTransform()->LocalRotation();
    for (int i = 0; i < 30; ++i) {
        // The arm itself does move, 0.1 units per frame, but it has no MotionBob above it to drive
        // the swing.
        arm->GetTransform()->SetPosition({0.0f, 0.0f, 0.1f * float(i)});
        t.Frames(1);
    }
    EXPECT_FLOAT_EQ(swing->Swing(), 0.0f);
    EXPECT_EQ(arm->GetTransform()->LocalRotation(), rest);
}
