/*
 * Drives a player through static input events and direct calls, steps the world by frames or
 * seconds, and reads back the body, the view, the windows and the cursor. Look events change the
 * target yaw at once, while the body and the physics follow on later frames, so most checks come
 * after stepping. A stick value holds until another is raised, which is why walking tests end by
 * raising zero. Chasers are placed in contact to cause a death, and one test removes the camera
 * root to show that the level survives a wrong setup.
 */
#include "GameplayWorld.h"

#include "controls/EulerAngles.h"
#include "controls/JumpBtn.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace {

using namespace gameplay_test;

// Base for tests that need a working player at the origin, already standing on the floor and
// facing +Z. The player belongs to the world; the fixture only borrows the pointer, so a test that
// destroys the player has to assign a new one.
class PlayerTest : public GameplayTest {
protected:
    PlayerController* player = nullptr;
    void SetUp() override {
        GameplayTest::SetUp();
        player = Player({0, 0, 0});
        // Without this wait the first ground check could read "in the air", and a jump at the
        // start of a test would be ignored.
        Frames(30); // settle on the floor
    }
    engine::Transform* Body() { return player->GetTransform(); }
};

// The peak is sampled after each of 150 single frames, because checking only at the end would find
// the body back on the floor. The upper bound of 5 also catches a second jump in mid-air, which
// would add height to the first.
TEST_F(PlayerTest, JumpRisesAboutJumpForceAndOnlyFromTheGround) {
    ASSERT_TRUE(player->Grounded());
    const float start = Body()->Position().y;
    player->OnJump();
    float peak = start;
    // The ground flag is read at the start of each frame: after two frames it says "in the air".
    Frames(2);
    player->OnJump(); // in the air: ignored
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        peak = std::max(peak, Body()->Position().y);
    }
    EXPECT_NEAR(peak - start, 5.0f, 0.25f) << "jumpForce 5 is the jump height";
    EXPECT_LE(peak - start, 5.0f);
    EXPECT_TRUE(player->Grounded());
    EXPECT_NEAR(Body()->Position().y, start, 0.05f);
}

// A take-off is counted on the change from grounded to airborne, so the frames spent in the air
// add nothing. The first jump counts because SetUp leaves the player grounded, matching the
// initial value of wasGrounded.
TEST_F(PlayerTest, HoldingTheJumpButtonJumpsAgainOnLanding) {
    int takeOffs = 0;
    bool wasGrounded = true;
    for (int i = 0; i < 240; ++i) {
        JumpBtn::OnJumpBtnPressed.Raise(); // what a held button does every frame
        Frames(1);
        if (wasGrounded && !player->Grounded()) ++takeOffs;
        wasGrounded = player->Grounded();
    }
    EXPECT_EQ(takeOffs, 2) << "each jump takes about two seconds; the next starts on landing";
}

TEST_F(PlayerTest, LookTurnsBodyAndTiltsCameraWithinBounds) {
    // Default sensitivity 2: pitch moves by -2 per unit of delta.y, yaw by 2 per unit of delta.x.
    LookDelta::OnLookDeltaChanged.Raise({10, -50}); // yaw +20, pitch +100 -> clamped to 80
    Frames(1);
    EXPECT_FLOAT_EQ(player->Pitch(), 80.0f);
    EXPECT_NEAR(EulerAngles::Yaw(Body()->Rotation()), 20.0f, 1e-3f);
    // At a pitch of 80 degrees the forward vector has y = -sin(80), about -0.985, which passes the
    // -0.95 bound.
    const glm::vec3 view = player->CameraRoot()->Forward();
    EXPECT_LT(view.y, -0.95f) << "a positive pitch looks down";

    // Pitch starts from the clamped 80, not the raw 100: 80 - 2 * 100 = -120, which is held at the
    // lower bound of -60. The two events are raised before one frame and both count.
    LookDelta::OnLookDeltaChanged.Raise({0, 100});
    LookDelta::OnLookDeltaChanged.Raise({175, 0}); // yaw 20 + 350 = 370 -> 10
    Frames(1);
    EXPECT_FLOAT_EQ(player->Pitch(), -60.0f);
    EXPECT_FLOAT_EQ(player->TargetYaw(), 10.0f);
    LookDelta::OnLookDeltaChanged.Raise({-190, 0}); // 10 - 380 = -370 -> -10
    // The wrapped yaw keeps its sign, so -370 becomes -10 rather than 350. No frame runs first:
    // the target changes as the event is raised.
    EXPECT_FLOAT_EQ(player->TargetYaw(), -10.0f);
}

// The stick is relative to the body. Delta 45 gives yaw 90, so pushing forward must move the
// player along world X and leave Z almost unchanged.
TEST_F(PlayerTest, StickWalksAlongTheFacingDirection) {
    LookDelta::OnLookDeltaChanged.Raise({45, 0}); // face yaw 90: +X
    Frames(1);
    const glm::vec3 start = Body()->Position();
    MoveStick::OnMoveInputChanged.Raise({0, 1});
    Seconds(1.0f);
    MoveStick::OnMoveInputChanged.Raise({0, 0});
    const glm::vec3 moved = Body()->Position() - start;
    EXPECT_NEAR(moved.x, 5.0f, 0.15f) << "moveSpeed 5 at full stick";
    EXPECT_NEAR(moved.z, 0.0f, 0.05f);
}

// Both chasers start 0.3 units from the player, on opposite sides, so they reach it together.
// Which one is handled first is left open: the test only requires that exactly one of them has
// stopped.
TEST_F(PlayerTest, TwoChasersInOneFrameKillOnceAndOnlyTheFirstStops) {
    EnemyController* a = Chaser("ChaserA", {0.3f, 0, 0}, 3.5f);
    EnemyController* b = Chaser("ChaserB", {-0.3f, 0, 0}, 3.5f);
    Frames(3);
    ASSERT_TRUE(player->Dead());
    EXPECT_NE(a->IsChasing(), b->IsChasing()) << "the second contact is ignored: that chaser runs on";
    EXPECT_TRUE(UIMgr::GetWindow<FailWnd>()->Visible());
    EXPECT_FALSE(player->GetComponent<engine::PlayerInput>()->Enabled());
    EXPECT_FALSE(player->GetComponent<engine::CharacterController>()->DetectCollisions());
    EXPECT_FALSE(engine::Input::CursorLocked());

    // Dead: input is dropped, the camera stays.
    MoveStick::OnMoveInputChanged.Raise({0, 1});
    LookDelta::OnLookDeltaChanged.Raise({30, 0});
    player->OnJump();
    // Taken before any frame runs, so movement caused by the stick or the jump above would show as
    // a distance from this point. The look event would have given a target yaw of 60.
    const glm::vec3 at = Body()->Position();
    Frames(30);
    EXPECT_EQ(player->MoveInput(), glm::vec2(0.0f));
    EXPECT_FLOAT_EQ(player->TargetYaw(), 0.0f);
    EXPECT_NEAR(glm::distance(Body()->Position(), at), 0.0f, 1e-4f);
}

// The stick is pushed forward before the death and no zero follows, so the revive itself has to
// clear the stored value. Yaw 40 survives the revive, while the pitch of 20 returns to level.
TEST_F(PlayerTest, ReviveStandsStillWithALevelViewFacingTheBody) {
    LookDelta::OnLookDeltaChanged.Raise({20, -10}); // yaw 40, pitch 20
    MoveStick::OnMoveInputChanged.Raise({0, 1});
    Frames(2);
    EnemyController* c = Chaser("Chaser", Body()->Position() + glm::vec3(0.2f, 0, 0));
    Frames(3);
    ASSERT_TRUE(player->Dead()) << c->GetTransform()->Position().x << "," << c->GetTransform()->Position().z << " vs "
                                << Body()->Position().x << "," << Body()->Position().z;
    const glm::vec3 diedAt = Body()->Position();

    // The fail window's revive: the player, then every chaser back to its start.
    c->GetTransform()->SetPosition({10, 0, 10});
    // The chaser is moved off and stopped before the revive, since one still standing 0.2 units
    // away could catch the player again.
    c->StopChasing();
    player->Revive();
    Frames(30);
    EXPECT_FALSE(player->Dead());
    EXPECT_FLOAT_EQ(player->Pitch(), 0.0f);
    EXPECT_NEAR(player->Yaw(), 40.0f, 1e-3f);
    // Only X and Z are compared, so settling on the floor does not count as walking.
    EXPECT_LT(glm::distance(glm::vec2(Body()->Position().x, Body()->Position().z), glm::vec2(diedAt.x, diedAt.z)), 0.5f)
        << "no stick value since the revive: the character stands still";
    EXPECT_TRUE(player->GetComponent<engine::PlayerInput>()->Enabled());
    EXPECT_TRUE(engine::Input::CursorLocked());
}

// Covers the whole path of a target: aiming sets the player's current interactable, the switch's
// glow and the control window's hint together, and looking away clears all three. The lever's near
// face is at z 2.75, straight ahead of the settled player.
TEST_F(PlayerTest, TargetedSwitchGlowsAndTheInteractButtonOperatesIt) {
    // A switch 3 units ahead at eye height, with a renderer and a highlight material.
    engine::GameObject* lever = Load(R"({"name":"Lever","transform":{"position":[0,1.6,3]},"components":[
        {"type":"BoxCollider","size":[0.5,0.5,0.5]},{"type":"MeshRenderer","color":[0.5,0.5,0.5,1]},
        {"type":"Switch","switchMode":1,"glowIntensity":2.5}]})");
    auto* sw = lever->GetComponent<Switch>();
    sw->highlightMaterial = std::make_shared<engine::MaterialAsset>();
    Frames(2);
    ControllerWnd* wnd = UIMgr::GetWindow<ControllerWnd>();
    ASSERT_TRUE(wnd);
    EXPECT_TRUE(sw->IsHighlighted());
    EXPECT_EQ(player->CurrentInteractable(), sw);
    EXPECT_TRUE(wnd->IsInteractable());
    auto* renderer = lever->GetComponent<engine::MeshRenderer>();
    EXPECT_FLOAT_EQ(renderer->CommonMaterial()->GetFloat("_GlowIntensity"), 2.5f);

    player->OnInteractBtnPressed();
    EXPECT_TRUE(sw->IsOn());

    LookDelta::OnLookDeltaChanged.Raise({90, 0}); // turn 180 degrees: nothing in reach
    Frames(2);
    EXPECT_FALSE(sw->IsHighlighted());
    EXPECT_EQ(player->CurrentInteractable(), nullptr);
    EXPECT_FALSE(wnd->IsInteractable());
    EXPECT_FLOAT_EQ(renderer->CommonMaterial()->GetFloat("_GlowIntensity"), 0.0f) << "the original look is back";
    player->OnInteractBtnPressed(); // the ray hits nothing
    EXPECT_TRUE(sw->IsOn());
}

// The first assertion on the hint matters: it proves the hint was on before the player went, so
// the final check cannot pass merely because it was never shown.
TEST_F(PlayerTest, TheInteractionHintGoesWithTheLevelWhosePlayerAimedAtASwitch) {
    // Caught while aiming at a totem, the player retries: the control window outlives the level,
    // and the new level's player, aiming at nothing, must not find the hint still on.
    Load(R"({"name":"Lever","transform":{"position":[0,1.6,3]},"components":[
        {"type":"BoxCollider","size":[0.5,0.5,0.5]},{"type":"Switch","switchMode":1}]})");
    Frames(2);
    ControllerWnd* wnd = UIMgr::GetWindow<ControllerWnd>();
    ASSERT_TRUE(wnd);
    ASSERT_TRUE(wnd->IsInteractable());
    world.Destroy(player->GetGameObject());
    player = Player({20, 0, 20});
    Frames(2);
    EXPECT_EQ(player->CurrentInteractable(), nullptr);
    EXPECT_FALSE(wnd->IsInteractable()) << "the hint of the level that went away stays on";
}

// Uses the plain fixture because PlayerTest would already have spawned a complete player. The look
// and interact calls run with no camera root and must not stop the level.
TEST_F(GameplayTest, PlayerWithoutCameraRootIsReportedAndTheLevelRuns) {
    PlayerController* p = Player({0, 0, 0}, false);
    EXPECT_EQ(LogCount("请在PlayerController上设置Camera Root!"), 1);
    LookDelta::OnLookDeltaChanged.Raise({10, 10});
    p->OnInteractBtnPressed();
    MoveStick::OnMoveInputChanged.Raise({0, 1});
    Seconds(0.5f);
    MoveStick::OnMoveInputChanged.Raise({0, 0});
    // Half a second at speed 5 is 2.5 units. Even turned by the 20 degrees of the look event,
    // about 2.35 of that is along Z, well over the bound.
    EXPECT_GT(p->GetTransform()->Position().z, 1.0f) << "it still walks";
}

} // namespace
