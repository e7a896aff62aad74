// The desktop player's keys and mouse on the real control window (menu scene, both groups up):
// they act through the on-screen controls' events and rules, the pointer is locked only while
// the level takes input, and the touch controls hide once a mouse is seen without a touch.
#include "controls/CryBtn.h"
#include "controls/DesktopControls.h"
#include "controls/InteractBtn.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "support/TestWorld.h"
#include "ui/UIMgr.h"
#include "ui/windows/PauseWnd.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Input;
using engine::Key;

class DesktopControlsTest : public ::testing::Test {
protected:
    test::TestWorld t;
    std::vector<glm::vec2> moves, looks;
    int interacts = 0, screams = 0;
    engine::Delegate<void(glm::vec2)> onMove{[this](glm::vec2 v) { moves.push_back(v); }};
    engine::Delegate<void(glm::vec2)> onLook{[this](glm::vec2 v) { looks.push_back(v); }};
    engine::Delegate<void()> onInteract{[this] { ++interacts; }};
    engine::Delegate<void()> onScream{[this] { ++screams; }};

    void SetUp() override {
        UIMgr::Clear();
        engine::Settings::Close();
        Input::Reset();
        ASSERT_TRUE(engine::SceneManager::LoadScene(1).Ok());
        t.Frames(2);
        MoveStick::OnMoveInputChanged += onMove;
        LookDelta::OnLookDeltaChanged += onLook;
        InteractBtn::OnInteractBtnPressed += onInteract;
        CryBtn::OnCryBtnPressed += onScream;
    }
    void TearDown() override {
        MoveStick::OnMoveInputChanged -= onMove;
        LookDelta::OnLookDeltaChanged -= onLook;
        InteractBtn::OnInteractBtnPressed -= onInteract;
        CryBtn::OnCryBtnPressed -= onScream;
        UIMgr::Clear();
        Input::Reset();
    }
    engine::AlphaGroup* StickGroup() {
        return t.world->FindFirstComponent<MoveStick>()->GetComponent<engine::AlphaGroup>();
    }
    void Tap(engine::Key k) {
        Input::FeedKey(k, true);
        t.Frames(1);
        Input::FeedKey(k, false);
        t.Frames(1);
    }
};

TEST_F(DesktopControlsTest, KeysAndMouseDriveTheLevelThroughTheControlsRules) {
    ASSERT_TRUE(StickGroup());
    EXPECT_EQ(StickGroup()->alpha, 1.0f) << "no mouse seen: a phone shows its touch controls";
    EXPECT_FALSE(Input::CursorLocked());

    Input::FeedMouseMove({640, 360}, {0, 0});
    t.Frames(2);
    EXPECT_EQ(StickGroup()->alpha, 0.0f) << "a mouse and no touch: the on-screen controls hide";
    EXPECT_FALSE(StickGroup()->blocksPointer);
    EXPECT_TRUE(Input::CursorLocked()) << "in play the pointer is locked";
    EXPECT_FALSE(Input::CursorVisible());

    // W and D at once: one diagonal stick value of length 1, and zero when let go.
    Input::FeedKey(Key::W, true);
    Input::FeedKey(Key::D, true);
    t.Frames(3);
    ASSERT_EQ(moves.size(), 1u) << "a value on each change only";
    EXPECT_NEAR(moves[0].x, 0.7071f, 1e-3f);
    EXPECT_NEAR(moves[0].y, 0.7071f, 1e-3f);
    Input::FeedKey(Key::W, false);
    Input::FeedKey(Key::D, false);
    t.Frames(1);
    EXPECT_EQ(moves.back(), glm::vec2(0.0f));

    // Mouse motion is the look pad, at its scale of 0.1 per pixel.
    Input::FeedMouseMove({640, 360}, {30, -10});
    t.Frames(1);
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_NEAR(looks[0].x, 3.0f, 1e-5f);
    EXPECT_NEAR(looks[0].y, -1.0f, 1e-5f);

    // E presses interact once per press; Q keeps the scream button's cool-down.
    Tap(Key::E);
    EXPECT_EQ(interacts, 1);
    Tap(Key::Q);
    Tap(Key::Q);
    EXPECT_EQ(screams, 1) << "the second Q falls in the three-second cool-down";
    t.Frames(190);
    Tap(Key::Q);
    EXPECT_EQ(screams, 2);

    // Paused: the pointer is free and nothing operates the level.
    UIMgr::OpenWnd<PauseWnd>();
    t.Frames(2);
    EXPECT_FALSE(Input::CursorLocked());
    EXPECT_TRUE(Input::CursorVisible());
    Input::FeedKey(Key::W, true);
    Input::FeedMouseMove({640, 360}, {30, 0});
    t.Frames(2);
    Input::FeedKey(Key::W, false);
    Tap(Key::E);
    Tap(Key::Q);
    EXPECT_EQ(moves.back(), glm::vec2(0.0f));
    EXPECT_EQ(looks.size(), 1u);
    EXPECT_EQ(interacts, 1);
    EXPECT_EQ(screams, 2);

    // Esc continues: locked again.
    Tap(Key::Escape);
    t.Frames(30);
    EXPECT_FALSE(UIMgr::GetWindow<PauseWnd>()->Visible());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Input::CursorLocked());

    // A touch seen: the touch controls come back and the pointer is let go.
    Input::FeedTouch(0, engine::PointerPhase::Down, {100, 100});
    Input::FeedTouch(0, engine::PointerPhase::Up, {100, 100});
    t.Frames(2);
    EXPECT_EQ(StickGroup()->alpha, 1.0f);
    EXPECT_FALSE(Input::CursorLocked());
}
