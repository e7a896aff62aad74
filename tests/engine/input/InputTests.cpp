/*
 * Feeds raw key, touch, mouse and gamepad events into the static Input state and checks what it
 * reports afterwards. Fed events wait in Input until World::RunFrame takes them in, so the tests
 * follow one rhythm: feed, run a frame, then read. Press and release edges hold for a single
 * frame, while held state stays until a release is fed. The last test puts a PlayerInput map
 * beside a reflected counting component on one object, so a fed press travels through Input and a
 * binding to a method found by name.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PlayerInput.h"

namespace {

using engine::Input;
using engine::Key;
using engine::PointerPhase;

constexpr float kDt = 1.0f / 60.0f;

TEST(Input, KeyEdgesLastOneFrame) {
    engine::World world;
    Input::FeedKey(Key::Space, true);
    EXPECT_FALSE(Input::GetKey(Key::Space)) << "fed input waits for the next frame";
    world.RunFrame(kDt);
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    world.RunFrame(kDt);
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    Input::FeedKey(Key::Space, false);
    world.RunFrame(kDt);
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
}

TEST(Input, TouchGoesThroughItsPhasesAndFeedsThePointerStream) {
    engine::World world;
    // 3 is the id the caller gives the finger and comes back as pointerId. GetTouch takes a
    // position in the list of current touches instead, so the same finger is read as touch 0.
    Input::FeedTouch(3, PointerPhase::Down, {100, 100});
    world.RunFrame(kDt);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
    EXPECT_TRUE(Input::TouchSupported());
    ASSERT_EQ(Input::PointerEvents().size(), 1u);
    EXPECT_EQ(Input::PointerEvents()[0].pointerId, 3);

    world.RunFrame(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Stationary);
    EXPECT_TRUE(Input::PointerEvents().empty());

    // Both moves fall into one frame. The first adds (10, 0), the second (10, -5), which gives the
    // touch a delta of (20, -5).
    Input::FeedTouch(3, PointerPhase::Move, {110, 100});
    Input::FeedTouch(3, PointerPhase::Move, {120, 95});
    world.RunFrame(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(20, -5)) << "deltas of one frame add up";
    EXPECT_EQ(Input::PointerEvents().size(), 2u) << "every move is its own pointer event";

    Input::FeedTouch(3, PointerPhase::Up, {120, 95});
    world.RunFrame(kDt);
    EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
    // An ended touch stays listed for the frame that reports Ended, so readers can see the
    // release, and leaves the list in the next one.
    world.RunFrame(kDt);
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST(Input, OnlyTheLeftMouseButtonMakesPointerEvents) {
    engine::World world;
    Input::FeedMouseMove({10, 10}, {1, 1});    // hovering: no pointer event
    Input::FeedMouseButton(1, true, {10, 10}); // right button: none either
    Input::FeedMouseButton(0, true, {10, 10});
    Input::FeedMouseButton(0, true, {10, 10}); // repeated report: no second press
    Input::FeedMouseMove({30, 10}, {20, 0});
    Input::FeedMouseButton(0, false, {30, 10});
    world.RunFrame(kDt);
    const auto& events = Input::PointerEvents();
    // Six feeds leave three events: the hover, the right button and the repeated press add none.
    // The press and release of button 0 share a frame and still both come through, in the order
    // they were fed.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    EXPECT_EQ(events[2].phase, PointerPhase::Up);
    for (const auto& e : events) EXPECT_EQ(e.pointerId, engine::MOUSE_POINTER_ID);
    // The hover's (1, 1) counts here although it made no pointer event: (1, 1) + (20, 0) = (21,
    // 1).
    EXPECT_EQ(Input::MouseDelta(), glm::vec2(21, 1));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST(Input, GamepadStateNeedsAConnectedPad) {
    engine::World world;
    engine::GamepadState pressed;
    pressed.SetHeld(engine::GamepadButton::South, true);
    Input::FeedGamepadState(pressed);
    world.RunFrame(kDt);
    EXPECT_FALSE(Input::CurrentGamepad().has_value());
    EXPECT_FALSE(Input::GetGamepadButtonDown(engine::GamepadButton::South));

    Input::FeedGamepadConnected(true);
    Input::FeedGamepadState(pressed);
    world.RunFrame(kDt);
    EXPECT_TRUE(Input::GetGamepadButtonDown(engine::GamepadButton::South));
    // No new state is fed for this frame: the button stays held from the last report and only its
    // down edge goes.
    world.RunFrame(kDt);
    EXPECT_FALSE(Input::GetGamepadButtonDown(engine::GamepadButton::South));
    EXPECT_TRUE(Input::GetGamepadButton(engine::GamepadButton::South));
}

// Counts the calls its action map makes.
class InputTestJumper : public engine::Component {
    ENGINE_TYPE(InputTestJumper, ::engine::Component)
public:
    void OnJump(float value) {
        ++jumps;
        lastValue = value;
    }
    void OnPing() { ++pings; }
    int jumps = 0;
    int pings = 0;
    float lastValue = 0.0f;
};

} // namespace

ENGINE_REFLECT(InputTestJumper) {
    // The strings are what the map's calls are matched against: action "Jump" reaches "OnJump".
    // One method takes the value and the other nothing, so both forms of handler get exercised.
    Method("OnJump", &InputTestJumper::OnJump);
    Method("OnPing", &InputTestJumper::OnPing);
}

namespace {

engine::PlayerInput* AddJumpMap(engine::GameObject* go) {
    auto* map = go->AddComponent<engine::PlayerInput>();
    engine::InputAction jump;
    jump.name = "Jump";
    jump.bindings = {"Keyboard/Space", "Gamepad/South", "Keyboard/NoSuchKey"};
    engine::InputAction ping;
    ping.name = "Ping";
    ping.bindings = {"Mouse/Right"};
    map->actions = {jump, ping};
    // Awake has to run again because AddComponent came before the actions were filled in. It is
    // also where the unknown key name gets logged, so a test that checks for that message must
    // start its LogCapture before calling this helper.
    map->Awake(); // the actions were set after creation
    return map;
}

TEST(PlayerInput, BindingsCallTheNamedOperationOnTheirObject) {
    engine::World world;
    engine::LogCapture log;
    auto* go = world.CreateGameObject("Player");
    auto* jumper = go->AddComponent<InputTestJumper>();
    auto* map = AddJumpMap(go);
    EXPECT_TRUE(log.Contains("unknown binding 'Keyboard/NoSuchKey' in action 'Jump'"));

    Input::FeedKey(Key::Space, true);
    world.RunFrame(kDt);
    world.RunFrame(kDt); // held, not pressed again
    EXPECT_EQ(jumper->jumps, 1);
    EXPECT_FLOAT_EQ(jumper->lastValue, 1.0f);

    Input::FeedGamepadConnected(true);
    engine::GamepadState south;
    south.SetHeld(engine::GamepadButton::South, true);
    Input::FeedGamepadState(south);
    world.RunFrame(kDt);
    // Space is still held here, so a press on one binding counts even while another binding of the
    // same action is down.
    EXPECT_EQ(jumper->jumps, 2);

    Input::FeedMouseButton(1, true, {0, 0});
    world.RunFrame(kDt);
    EXPECT_EQ(jumper->pings, 1);

    // Switched off (the player while dead): presses do nothing.
    map->SetEnabled(false);
    // Space has been down since the first press. It must be released first, or the next feed would
    // be no new press and the count would stay at 2 whether or not the map was off.
    Input::FeedKey(Key::Space, false);
    world.RunFrame(kDt);
    Input::FeedKey(Key::Space, true);
    world.RunFrame(kDt);
    EXPECT_EQ(jumper->jumps, 2);
}

} // namespace
