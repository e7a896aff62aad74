// The chaser's animator: its controller's bools (how fast it moves over the ground, whether
// it stood down) pick Idle, Walk, Run and Stunned, the strike plays Struck, and the skinned
// body follows each state with the clip of its name, cross-fading into it.
#include "GameplayWorld.h"

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedAnimation.h"
#include "gameplay/EnemyController.h"

#include <gtest/gtest.h>

namespace {
using gameplay_test::GameplayTest;

TEST_F(GameplayTest, AChaserWalksRunsStandsDazedAndFallsToTheStrike) {
    auto prefab = engine::Resources::LoadPrefab("Gameplay/Chaser");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* chaser = engine::Instantiate(*prefab);
    ASSERT_NE(chaser, nullptr);
    auto* controller = chaser->GetComponent<EnemyController>();
    auto* animator = chaser->FindComponentBelow<engine::Animator>();
    engine::Transform* body = chaser->GetTransform()->Find("Body");
    ASSERT_TRUE(controller && animator && body);
    auto* skinned = body->GetGameObject()->GetComponent<engine::SkinnedAnimation>();
    auto* renderer = body->GetGameObject()->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(skinned && renderer);
    controller->StopChasing(); // the test moves it by hand
    if (auto* agent = chaser->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);

    // moved `speed` units a second along +Z for `frames` frames
    auto move = [&](float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            chaser->GetTransform()->SetPosition(chaser->GetTransform()->Position() + glm::vec3(0, 0, speed / 60.0f));
            t.Frames(1);
        }
    };
    move(0.0f, 10);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(skinned->ClipName(), "Idle");
    EXPECT_EQ(renderer->JointMatrices().size(), skinned->Skin()->skeleton.joints.size()) << "the pose reaches the renderer";

    move(1.5f, 30);
    EXPECT_EQ(animator->CurrentState(), "Walk") << "a walking pace";
    move(3.5f, 3);
    EXPECT_EQ(animator->CurrentState(), "Walk") << "one fast frame does not flip it into a run";
    move(3.5f, 30);
    EXPECT_EQ(animator->CurrentState(), "Run");
    EXPECT_EQ(skinned->ClipName(), "Run");
    move(1.5f, 30);
    EXPECT_EQ(animator->CurrentState(), "Walk") << "back to a walk when it slows";
    for (int i = 0; i < 60 && animator->CurrentState() != "Idle"; ++i) move(0.0f, 1);
    EXPECT_EQ(animator->CurrentState(), "Idle") << "it stood still";
    EXPECT_LT(skinned->FadeWeight(), 0.5f) << "the change cross-fades";
    move(0.0f, 13);
    EXPECT_FLOAT_EQ(skinned->FadeWeight(), 1.0f) << "the fade is over after a fifth of a second";

    move(3.5f, 30);
    EXPECT_EQ(animator->CurrentState(), "Run");
    controller->StandDown();
    move(0.0f, 5);
    EXPECT_EQ(animator->CurrentState(), "Stunned") << "a chaser that stood down stands dazed";
    controller->TakeStrike();
    move(0.0f, 120);
    EXPECT_EQ(animator->CurrentState(), "Struck") << "the struck one stays down";
    EXPECT_EQ(skinned->ClipName(), "Struck");
    EXPECT_NEAR(skinned->ClipTime(), 2.0f - 1.0f / 60.0f, 1e-3f) << "its clip's time runs on; the pose holds its last key";
}

} // namespace
