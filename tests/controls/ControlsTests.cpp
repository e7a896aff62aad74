/*
 * Runs the touch controls, the control window and the orbit camera in small worlds built in code,
 * and checks the numbers they produce. Input is fed as touches or scrolls and takes effect when a
 * frame is run, so the tests feed, run a frame, then read events, fields and transforms. The
 * stick, look and button events belong to their classes and not to an instance, so a test that
 * subscribes also unsubscribes before its handler dies. Component references are assigned before
 * the first frame, because Start runs there.
 */
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "controls/CDimage.h"
#include "controls/CryBtn.h"
#include "controls/DualTouchController.h"
#include "controls/EulerAngles.h"
#include "controls/InteractBtn.h"
#include "controls/JoyStick.h"
#include "controls/JumpBtn.h"
#include "controls/LookDelta.h"
#include "controls/MoveStick.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/windows/ControllerWnd.h"

#include <glm/geometric.hpp>

#include <vector>

namespace {

using engine::PointerPhase;
using uikit::kDt;

// Collects what a class-wide event publishes while the test runs.
struct Recorder {
    // Kept in order of arrival, so the tests can check how many values were published as well as
    // what they were.
    std::vector<glm::vec2> values;
    void Hear(glm::vec2 v) { values.push_back(v); }
};

// Shares one layout among the three stick modes: a touch area over the left half of the screen, a
// 200 px disc in it and an 80 px knob. The mode is chosen in Make, since it has to be set before
// Start.
class StickTest : public ::testing::Test {
protected:
    // The area spans x 0 to 640 and y 0 to 720, so its bottom-left corner is the screen origin and
    // the disc's offset (300, 300) is also its screen position.
    void SetUp() override {
        canvas = uikit::MakeCanvas(world);
        area = uikit::MakeElement(world, canvas, "StickArea", {320, 360}, {640, 720});
        disc = uikit::MakeElement(world, area, "Disc", {300, 300}, {200, 200});
        knob = uikit::MakeElement(world, disc, "Knob", {0, 0}, {80, 80});
        MoveStick::OnMoveInputChanged += handler;
    }
    // The handler captures this fixture while the event outlives it; left subscribed, a later
    // test's stick would call into a destroyed object.
    void TearDown() override { MoveStick::OnMoveInputChanged -= handler; }

    // Adds the stick and wires it before running the one frame in which Start sees the mode and
    // both rectangles. Call it once per test, before any touch.
    MoveStick* Make(StickMode mode) {
        auto* stick = area->AddComponent<MoveStick>();
        stick->stickMode = mode;
        stick->background = uikit::Rect(disc);
        stick->handle = uikit::Rect(knob);
        world.RunFrame(kDt); // Start
        return stick;
    }
    // Needs at least one published value, since back() on an empty vector is undefined.
    glm::vec2 Heard() const { return heard.values.back(); }

    engine::World world;
    engine::GameObject *canvas, *area, *disc, *knob;
    Recorder heard;
    // A named member and not a temporary, because SetUp and TearDown must pass the same delegate
    // to += and -=.
    engine::Delegate<void(glm::vec2)> handler{[this](glm::vec2 v) { heard.Hear(v); }};
};

TEST_F(StickTest, FloatingStickShowsUnderTheFingerAndGivesTheDeadZoneFigures) {
    MoveStick* stick = Make(StickMode::Floating);
    // Disc width minus half the knob: 200 - 80 / 2 = 160.
    EXPECT_FLOAT_EQ(stick->MaxRadius(), 160.0f) << "200 wide disc, 80 wide knob";
    EXPECT_FALSE(disc->ActiveSelf()) << "hidden until a finger comes";

    const glm::vec2 press(200, 250);
    uikit::Touch(world, 0, PointerPhase::Down, press);
    EXPECT_TRUE(disc->ActiveSelf());
    EXPECT_EQ(uikit::At(disc), press) << "the disc comes up under the finger";
    EXPECT_EQ(Heard(), glm::vec2(0.0f)) << "a press is handled as a drag at the centre";

    // With radius 160, 16 px is exactly 0.1 and still counts as the dead zone. 20 px gives 20 /
    // 160 = 0.125 without rescaling, 80 px gives 0.5, and 300 px is cut to length 1 with the knob
    // held at 160.
    struct Step {
        float dx;
        float length;
        float knobOut;
    } steps[] = {{16, 0.0f, 0}, {20, 0.125f, 20}, {80, 0.5f, 80}, {300, 1.0f, 160}};
    for (const Step& s : steps) {
        // Offsets are measured from the press and not from the previous step, so the steps do not
        // add up.
        uikit::Touch(world, 0, PointerPhase::Move, press + glm::vec2(s.dx, 0));
        EXPECT_NEAR(glm::length(Heard()), s.length, 1e-5f) << s.dx << " px out";
        EXPECT_NEAR(uikit::At(knob).x - press.x, s.knobOut, 1e-3f) << s.dx << " px out";
    }
    EXPECT_EQ(uikit::At(disc), press) << "Floating: the disc stays where it came up";

    // Taken just before the release so that the moves above do not count.
    const size_t before = heard.values.size();
    uikit::Touch(world, 0, PointerPhase::Up, press + glm::vec2(300, 0));
    ASSERT_EQ(heard.values.size(), before + 1) << "one value per release";
    EXPECT_EQ(Heard(), glm::vec2(0.0f));
    EXPECT_FALSE(disc->ActiveSelf());
    EXPECT_EQ(uikit::Rect(knob)->anchorOffset, glm::vec2(0.0f));
    EXPECT_FALSE(stick->IsDragging());
}

TEST_F(StickTest, DynamicStickFollowsTheFinger) {
    Make(StickMode::Dynamic);
    const glm::vec2 press(300, 300);
    uikit::Touch(world, 0, PointerPhase::Down, press);
    uikit::Touch(world, 0, PointerPhase::Move, press + glm::vec2(250, 0));
    // The finger is 250 px out and the radius is 160, so the disc shifts by 250 - 160 = 90. The
    // knob then sits 160 px from the new centre, which is again 250 px from the press.
    EXPECT_NEAR(uikit::At(disc).x - press.x, 90.0f, 1e-3f) << "moved 90 px toward the finger";
    EXPECT_NEAR(glm::length(Heard()), 1.0f, 1e-5f);
    EXPECT_NEAR(uikit::At(knob).x, press.x + 250.0f, 1e-3f) << "the knob sits under the finger";
}

TEST_F(StickTest, FixedStickNeverMovesAndGoesHomeOnRelease) {
    Make(StickMode::Fixed);
    const glm::vec2 home = uikit::At(disc);
    EXPECT_TRUE(disc->ActiveSelf());
    // Pressing off centre shows that the disc does not jump to the finger; the move to 250 px,
    // well past the radius, shows that it does not follow either.
    uikit::Touch(world, 0, PointerPhase::Down, home + glm::vec2(50, 0));
    uikit::Touch(world, 0, PointerPhase::Move, home + glm::vec2(250, 40));
    EXPECT_EQ(uikit::At(disc), home);
    uikit::Touch(world, 0, PointerPhase::Up, home);
    EXPECT_TRUE(disc->ActiveSelf());
    EXPECT_EQ(uikit::At(disc), home);
    EXPECT_EQ(Heard(), glm::vec2(0.0f));
}

TEST(LookDelta, PublishesATenthOfEachEventsMovement) {
    engine::World world;
    auto* canvas = uikit::MakeCanvas(world);
    // Covers the right half of the screen, x 640 to 1280, so all the touches below land on it.
    auto* pad = uikit::MakeElement(world, canvas, "LookPad", {960, 360}, {640, 720});
    auto* hint = uikit::MakeElement(world, pad, "Hint", {0, 0}, {10, 10}, false);
    pad->AddComponent<LookDelta>()->background = hint;
    Recorder heard;
    engine::Delegate<void(glm::vec2)> h([&](glm::vec2 v) { heard.Hear(v); });
    LookDelta::OnLookDeltaChanged += h;

    uikit::Touch(world, 1, PointerPhase::Down, {900, 300});
    uikit::Touch(world, 1, PointerPhase::Move, {930, 290});
    uikit::Touch(world, 1, PointerPhase::Up, {930, 290});
    // Comes before the ASSERT, which returns from the test on failure and would leave the event
    // holding a handler to dead locals.
    LookDelta::OnLookDeltaChanged -= h;
    // Three events give two values: zero for the press, then (30, -10) * 0.1 = (3, -1) for the
    // move. The release publishes nothing.
    ASSERT_EQ(heard.values.size(), 2u);
    EXPECT_EQ(heard.values[0], glm::vec2(0.0f)) << "the press has not moved yet";
    EXPECT_NEAR(heard.values[1].x, 3.0f, 1e-5f);
    EXPECT_NEAR(heard.values[1].y, -1.0f, 1e-5f);
    EXPECT_FALSE(hint->ActiveSelf()) << "the hint goes once the finger lifts";
}

TEST(JoyStick, KeepsItsValueInItsOwnField) {
    engine::World world;
    auto* canvas = uikit::MakeCanvas(world);
    auto* area = uikit::MakeElement(world, canvas, "Area", {640, 360}, {1280, 720});
    auto* disc = uikit::MakeElement(world, area, "Disc", {0, 0}, {200, 100});
    // Anchoring at the middle with no offset puts the disc's centre at (640, 360), where the
    // finger goes down. The knob is centred in the disc the same way, so its anchorOffset reads
    // directly as distance from the centre.
    disc->GetComponent<engine::RectTransform>()->anchorMin =
        disc->GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 0.5f};
    auto* knob = uikit::MakeElement(world, disc, "Knob", {0, 0}, {40, 40});
    knob->GetComponent<engine::RectTransform>()->anchorMin =
        knob->GetComponent<engine::RectTransform>()->anchorMax = {0.5f, 0.5f};
    auto* stick = area->AddComponent<JoyStick>();
    stick->background = uikit::Rect(disc);
    stick->handle = uikit::Rect(knob);
    // A negative dead zone is stored as its absolute value.
    stick->SetDeadZone(-0.1f);
    EXPECT_FLOAT_EQ(stick->DeadZone(), 0.1f);
    world.RunFrame(kDt);

    uikit::Touch(world, 0, PointerPhase::Down, {640, 360});
    uikit::Touch(world, 0, PointerPhase::Move, {690, 385});
    EXPECT_NEAR(stick->input.x, 0.5f, 1e-5f) << "50 px over a 100 px half width";
    EXPECT_NEAR(stick->input.y, 0.5f, 1e-5f) << "25 px over a 50 px half height";
    // The value times the half size of each axis: 0.5 * 100 and 0.5 * 50. Its length is about
    // 0.71, below 1, so no clamping takes part.
    EXPECT_EQ(uikit::Rect(knob)->anchorOffset, glm::vec2(50, 25));
    uikit::Touch(world, 0, PointerPhase::Up, {690, 385});
    EXPECT_EQ(stick->input, glm::vec2(0.0f));
}

TEST(ActionButtons, JumpRepeatsWhileHeldInteractFiresOncePerPress) {
    engine::World world;
    auto* canvas = uikit::MakeCanvas(world);
    auto* jump = uikit::MakeElement(world, canvas, "Jump", {1100, 100}, {100, 100});
    jump->AddComponent<JumpBtn>();
    auto* interact = uikit::MakeElement(world, canvas, "Interact", {1100, 250}, {100, 100});
    auto* panel = world.CreateGameObject("Panel", interact->GetTransform());
    interact->AddComponent<InteractBtn>()->interactPanel = panel;
    int jumps = 0, interacts = 0;
    engine::Delegate<void()> onJump([&] { ++jumps; });
    engine::Delegate<void()> onInteract([&] { ++interacts; });
    JumpBtn::OnJumpBtnPressed += onJump;
    InteractBtn::OnInteractBtnPressed += onInteract;

    world.RunFrame(kDt);
    EXPECT_FALSE(panel->ActiveSelf()) << "the prompt panel is hidden from the first frame";
    // Touch runs a frame itself, so the press counts as the first of the three jumps and the two
    // frames after it as the others. The release frame and the one after it add none.
    uikit::Touch(world, 0, PointerPhase::Down, {1100, 100});
    world.RunFrame(kDt);
    world.RunFrame(kDt);
    uikit::Touch(world, 0, PointerPhase::Up, {1100, 100});
    world.RunFrame(kDt);
    EXPECT_EQ(jumps, 3) << "one request per frame held";

    uikit::Touch(world, 1, PointerPhase::Down, {1100, 250});
    world.RunFrame(kDt);
    world.RunFrame(kDt);
    uikit::Touch(world, 1, PointerPhase::Up, {1100, 250});
    uikit::Tap(world, {1100, 250});
    // One for the press held over several frames and one for the tap, although they come from
    // different fingers.
    EXPECT_EQ(interacts, 2);
    JumpBtn::OnJumpBtnPressed -= onJump;
    InteractBtn::OnInteractBtnPressed -= onInteract;
}

TEST(CryBtn, ScreamThenThreeSecondCoolDown) {
    engine::World world;
    auto* canvas = uikit::MakeCanvas(world);
    auto* go = uikit::MakeElement(world, canvas, "Cry", {1100, 400}, {100, 100});
    // Added before CryBtn's first frame, because Start binds to this button's click.
    go->AddComponent<engine::Button>();
    auto* mask = uikit::MakeElement(world, go, "Mask", {0, 0}, {100, 100})->GetComponent<engine::Image>();
    // The mask is centred on the button's bottom-left corner and reaches the tap point at (1100,
    // 400); as a pointer target it could take the touch meant for the button.
    mask->pointerTarget = false;
    auto* label = world.CreateGameObject("CD", go->GetTransform())->AddComponent<engine::Text>();
    auto* cry = go->AddComponent<CryBtn>();
    cry->cdMaskImg = mask;
    cry->cdText = label;
    int screams = 0;
    engine::Delegate<void()> h([&] { ++screams; });
    CryBtn::OnCryBtnPressed += h;

    world.RunFrame(kDt); // Start binds the click
    world.RunFrame(kDt); // the level's first frames count down once, then hide
    EXPECT_FALSE(mask->GetGameObject()->ActiveSelf());

    uikit::Tap(world, {1100, 400});
    EXPECT_EQ(screams, 1);
    EXPECT_TRUE(mask->GetGameObject()->ActiveSelf());
    // A tap runs two frames, so at most 2 / 60 s of the 3 s has passed: the fill is at least about
    // 0.989, and the label still rounds to 3.0.
    EXPECT_GT(mask->FillAmount(), 0.98f);
    EXPECT_EQ(label->GetText(), "3.0");

    for (int i = 0; i < 60; ++i) world.RunFrame(kDt);
    uikit::Tap(world, {1100, 400});
    EXPECT_EQ(screams, 1) << "a click during the cool-down does nothing";
    // The 60 frames plus the two of the ignored tap make 62, leaving about 0.656. Had that tap
    // restarted the cool-down, the fill would be close to 1.
    EXPECT_NEAR(mask->FillAmount(), (3.0f - 62 * kDt) / 3.0f, 0.01f);

    // Brings the total to 192 frames, or 3.2 s, safely past the 180 frames of the cool-down.
    for (int i = 0; i < 130; ++i) world.RunFrame(kDt);
    EXPECT_FALSE(mask->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(label->GetGameObject()->ActiveSelf());
    uikit::Tap(world, {1100, 400});
    EXPECT_EQ(screams, 2) << "the first click after the cool-down screams again";
    CryBtn::OnCryBtnPressed -= h;
}

TEST(CDimage, CountsDownFromFullAndHidesItsLabel) {
    engine::World world;
    auto* go = world.CreateGameObject("CD");
    auto* image = go->AddComponent<engine::Image>();
    auto* label = world.CreateGameObject("Label", go->GetTransform())->AddComponent<engine::Text>();
    auto* cd = go->AddComponent<CDimage>();
    cd->cdText = label;
    // Hidden first, so that seeing it active later proves OnCryStick showed it.
    label->GetGameObject()->SetActive(false);

    cd->OnCryStick();
    EXPECT_TRUE(cd->Running());
    EXPECT_EQ(image->FillAmount(), 1.0f);
    EXPECT_TRUE(label->GetGameObject()->ActiveSelf());
    world.RunFrame(0.5f);
    cd->OnCryStick(); // ignored while running
    world.RunFrame(1.0f);
    // 1.5 s of 3 s has run. If the second call had restarted the count, the fill would be about
    // 0.667 and the label 2.0.
    EXPECT_NEAR(image->FillAmount(), 0.5f, 1e-5f);
    EXPECT_EQ(label->GetText(), "1.5");
    // Oversteps the 1.5 s that remain, so the fill must stop at 0 and not go negative.
    world.RunFrame(2.0f);
    EXPECT_FALSE(cd->Running());
    EXPECT_EQ(image->FillAmount(), 0.0f);
    EXPECT_FALSE(label->GetGameObject()->ActiveSelf());
}

TEST(ControllerWnd, InteractionStateColoursCrosshairShowsPanelAndEnablesButton) {
    engine::World world;
    auto* canvas = uikit::MakeCanvas(world);
    auto* root = world.CreateGameObject("ControllerWnd", canvas->GetTransform());
    auto* cross = uikit::MakeElement(world, root, "Crosshair", {640, 360}, {64, 64})->GetComponent<engine::Image>();
    auto* panel = world.CreateGameObject("Panel", root->GetTransform());
    auto* button = uikit::MakeElement(world, root, "Interact", {1100, 250}, {100, 100})->AddComponent<engine::Button>();
    auto* wnd = root->AddComponent<ControllerWnd>();
    wnd->crosshair = cross;
    wnd->interactionPanel = panel;
    wnd->interactButton = button;
    wnd->OnInit(); // the references were set after creation
    // OnInit replaces the 64 x 64 size the crosshair was built with.
    EXPECT_EQ(uikit::Rect(cross->GetGameObject())->sizeOffset, glm::vec2(20, 20));

    // Visible comes first, so the second case also checks that green, the panel and the button are
    // all undone.
    struct Case {
        bool visible;
        glm::vec4 colour;
    } cases[] = {{true, {0, 1, 0, 1}}, {false, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        wnd->SetInteractionVisible(c.visible, "按 E 操作开关");
        EXPECT_EQ(cross->Color(), c.colour);
        EXPECT_EQ(panel->ActiveSelf(), c.visible);
        EXPECT_EQ(button->IsInteractable(), c.visible);
        EXPECT_EQ(wnd->IsInteractable(), c.visible);
    }
}

TEST(DualTouchController, FirstRightHalfTouchSteersAndZoomIsClamped) {
    engine::World world;
    auto* player = world.CreateGameObject("Player");
    player->SetTag("Player");
    auto* pivot = world.CreateGameObject("CameraPivot", player->GetTransform());
    pivot->GetTransform()->SetLocalPosition({0, 1.5f, 0});
    auto* cam = world.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 1.5f, -4});
    auto* orbit = world.CreateGameObject("Orbit")->AddComponent<DualTouchController>();
    // Read before any frame runs: the distance is already measured when the component is added, so
    // the tagged player, pivot and camera must exist by then. From (0, 1.5, 0) to (0, 1.5, -4) it
    // is 4.
    EXPECT_NEAR(orbit->CameraDistance(), 4.0f, 1e-5f);

    engine::Input::FeedTouch(5, PointerPhase::Down, {1000, 300});
    world.RunFrame(kDt);
    engine::Input::FeedTouch(6, PointerPhase::Down, {1100, 300}); // second finger on the right: ignored
    world.RunFrame(kDt);
    engine::Input::FeedTouch(6, PointerPhase::Move, {1200, 300});
    world.RunFrame(kDt);
    EXPECT_EQ(orbit->SteeringFinger(), 5);
    // Finger 6 has moved 100 px, which would be 20 degrees of yaw if it steered.
    EXPECT_NEAR(EulerAngles::Yaw(pivot->GetTransform()->Rotation()), 0.0f, 1e-3f);

    engine::Input::FeedTouch(5, PointerPhase::Move, {1050, 200}); // 50 px right, 100 px down
    world.RunFrame(kDt);
    EXPECT_NEAR(EulerAngles::Yaw(pivot->GetTransform()->Rotation()), 10.0f, 1e-3f) << "0.2 degrees per pixel";
    // Dragging down raises the pitch: 100 px * 0.2 = 20 degrees, and positive pitch looks down.
    EXPECT_NEAR(EulerAngles::FromRotation(pivot->GetTransform()->LocalRotation()).x, 20.0f, 1e-3f);

    // Mouse wheel: never closer than 1, never farther than 10.
    engine::Input::FeedScroll({0, 100});
    world.RunFrame(kDt);
    EXPECT_FLOAT_EQ(orbit->CameraDistance(), 1.0f);
    engine::Input::FeedScroll({0, -100});
    world.RunFrame(kDt);
    EXPECT_FLOAT_EQ(orbit->CameraDistance(), 10.0f);
    // Checks that the camera itself was moved to the clamped distance, and not just the stored
    // number.
    EXPECT_NEAR(glm::length(cam->GetTransform()->Position() - pivot->GetTransform()->Position()), 10.0f, 1e-3f);
}

TEST(DualTouchController, PitchStaysInRangeWhenTiltedUp) {
    engine::World world;
    auto* player = world.CreateGameObject("Player");
    player->SetTag("Player");
    auto* pivot = world.CreateGameObject("CameraPivot", player->GetTransform());
    auto* orbit = world.CreateGameObject("Orbit")->AddComponent<DualTouchController>();
    (void)orbit;
    // 50 px up on the right half: pitch 0 -> -10; another 50 px: -20; then 200 px: clamped at -30.
    engine::Input::FeedTouch(0, PointerPhase::Down, {1000, 100});
    world.RunFrame(kDt);
    for (float y : {150.0f, 200.0f, 400.0f}) {
        engine::Input::FeedTouch(0, PointerPhase::Move, {1000, y});
        world.RunFrame(kDt);
    }
    // FromRotation reports angles from 0 to 360, so a pitch of -30 comes back as 330; SignedAngle
    // turns it into -30 again.
    EXPECT_NEAR(EulerAngles::SignedAngle(EulerAngles::FromRotation(pivot->GetTransform()->LocalRotation()).x), -30.0f,
                1e-3f);
}

} // namespace
