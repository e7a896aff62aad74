/*
 * Exercises the UI pointer path from raw input to component callbacks. A test builds canvases and
 * image elements in a world, feeds touch or mouse events through the static Input functions, and
 * runs a frame so that the world's event system hit-tests and dispatches them. Probe components
 * record the calls they receive, and the test compares that record with the expected sequence.
 * Input must be fed before the frame that is to deliver it, and hit positions depend on the static
 * screen size, which the fixture sets and resets. The later tests build on the same path for
 * canvas scaling, buttons and toggles, while callback lists and image fill are checked without any
 * pointer input.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIScreen.h"

#include <string>
#include <vector>

// Records every pointer call it gets, in order.
class UITestProbe : public engine::Component,
                    public engine::PointerDownHandler,
                    public engine::PointerUpHandler,
                    public engine::DragHandler,
                    public engine::PointerClickHandler {
    ENGINE_TYPE(UITestProbe, ::engine::Component)
public:
    void OnPointerDown(const engine::PointerEventData& e) override {
        calls.push_back("down");
        // Keeps a copy, because the event arrives by reference and the tests read it after the
        // frame has finished.
        last = e;
    }
    void OnPointerUp(const engine::PointerEventData& e) override {
        calls.push_back("up");
        last = e;
    }
    void OnDrag(const engine::PointerEventData& e) override {
        calls.push_back("drag");
        last = e;
        // Drag deltas get their own list, since `last` is overwritten by the next drag, release or
        // click.
        deltas.push_back(e.delta);
    }
    void OnPointerClick(const engine::PointerEventData& e) override {
        calls.push_back("click");
        last = e;
    }
    // Adds rather than assigns, so a callback that ran twice with 3 would show up as 6.
    void Ping(int value) { pinged += value; }

    // One shared list for all four handlers, so a comparison checks the order across kinds of call
    // as well as their number.
    std::vector<std::string> calls;
    std::vector<glm::vec2> deltas;
    engine::PointerEventData last;
    int pinged = 0;
};

// Registers the method under the string "Ping", the name a Callback gives as its operation. The
// button test depends on this entry; renaming it here means changing the string there.
ENGINE_REFLECT(UITestProbe) { Method("Ping", &UITestProbe::Ping); }

namespace {

using engine::Input;
using engine::PointerPhase;
using Strings = std::vector<std::string>;

// One frame at 60 Hz, about 16.7 ms, used for every frame so that no test depends on real time.
constexpr float kDt = 1.0f / 60.0f;

// gtest constructs a new fixture object for each test, so objects made in `world` never carry over
// from one test to the next.
class EventSystemTest : public ::testing::Test {
protected:
    // The coordinates in the tests assume this size. Without a CanvasScaler one canvas unit is one
    // pixel, so a 1280 x 720 element fills the screen.
    void SetUp() override { engine::Screen::SetSize(1280, 720); }
    // The screen size is static and outlives the fixture, so it is put back to zero rather than
    // left for whichever test runs next.
    void TearDown() override { engine::Screen::SetSize(0, 0); }

    // A root canvas covering the screen.
    engine::GameObject* MakeCanvas(const std::string& name, int order = 0) {
        auto* go = world.CreateGameObject(name);
        go->AddComponent<engine::Canvas>()->SetSortingOrder(order);
        auto* rt = go->AddComponent<engine::RectTransform>();
        // Anchors at opposite corners with a zero size offset make the rect follow its parent area
        // exactly, so the canvas keeps covering the screen when a test changes the screen size.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeOffset = {0, 0};
        return go;
    }
    // An image element whose bottom-left corner is at `min` (canvas units) with `size`.
    engine::GameObject* MakeElement(engine::GameObject* parent, const std::string& name, glm::vec2 min,
                                    glm::vec2 size) {
        auto* go = world.CreateGameObject(name, parent->GetTransform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        // With both anchors on one point the anchored span is zero, so sizeOffset is the whole
        // size. The zero pivot then makes anchorOffset the position of the bottom-left corner.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchorOffset = min;
        rt->sizeOffset = size;
        // The image is what makes the element a pointer target; the tests take an element out of
        // hit testing by clearing pointerTarget on it.
        go->AddComponent<engine::Image>();
        return go;
    }
    // Feeds one event and runs one frame, so its handlers have been called by the time this
    // returns. To put several events into the same frame, call the Input functions directly.
    void Touch(int finger, PointerPhase phase, glm::vec2 at) {
        Input::FeedTouch(finger, phase, at);
        world.RunFrame(kDt);
    }
    // Press and release fall in two separate frames, with no move event between them. A different
    // `releaseAt` lets a test let go over another element.
    void Tap(glm::vec2 at, glm::vec2 releaseAt) {
        Touch(0, PointerPhase::Down, at);
        Touch(0, PointerPhase::Up, releaseAt);
    }

    // Owns the objects the tests hold as raw pointers; those stay usable until the object is
    // destroyed or the fixture ends.
    engine::World world;
};

TEST_F(EventSystemTest, PressDragReleaseAndClickReachTheTopmostElement) {
    auto* canvas = MakeCanvas("Canvas");
    auto* below = MakeElement(canvas, "Below", {100, 100}, {200, 200})->AddComponent<UITestProbe>();
    auto* above = MakeElement(canvas, "Above", {150, 150}, {200, 200})->AddComponent<UITestProbe>();

    // Below spans 100 to 300 and Above 150 to 350 on both axes, so this point lies in both and
    // only the drawing order decides.
    Touch(0, PointerPhase::Down, {200, 200});
    Touch(0, PointerPhase::Move, {230, 190});
    Touch(0, PointerPhase::Move, {230, 190}); // no movement: no drag
    Touch(0, PointerPhase::Move, {240, 180});
    Touch(0, PointerPhase::Up, {240, 180});

    EXPECT_TRUE(below->calls.empty()) << "the later sibling is drawn on top and takes the pointer";
    // Two drags from three moves, as the repeated position gives none. The release at (240, 180)
    // is still inside Above, so a click follows the up.
    EXPECT_EQ(above->calls, (Strings{"down", "drag", "drag", "up", "click"}));
    ASSERT_EQ(above->deltas.size(), 2u);
    EXPECT_EQ(above->deltas[0], glm::vec2(30, -10)) << "movement since the previous event";
    // Measured from (230, 190), not from the press: 240 - 230 = 10 and 180 - 190 = -10.
    EXPECT_EQ(above->deltas[1], glm::vec2(10, -10));
    // The press position stays that of the down event, even in the click that comes last.
    EXPECT_EQ(above->last.pressPosition, glm::vec2(200, 200));
}

TEST_F(EventSystemTest, HigherSortingOrderWinsOverHierarchyOrder) {
    auto* top = MakeCanvas("Top", 200);
    auto* bottom = MakeCanvas("Bottom", 0); // later in the hierarchy, but drawn first
    auto* a = MakeElement(top, "A", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    auto* b = MakeElement(bottom, "B", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    // A and B cover the same square, so the canvas sorting orders, 200 against 0, are all that
    // separates them.
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(a->calls, (Strings{"down", "up", "click"}));
    EXPECT_TRUE(b->calls.empty());
}

// The layers the UI pass draws, back to front, are the order taps search, front first: a
// sorting order changed at run time reorders both; ties keep hierarchy order; a nested
// canvas that overrides the sorting is a layer of its own; a disabled canvas is none.
TEST_F(EventSystemTest, ChangingASortingOrderChangesTheDrawOrderAndWhoTakesTheTap) {
    auto* first = MakeCanvas("First", 0);
    auto* second = MakeCanvas("Second", 0);
    auto* a = MakeElement(first, "A", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    auto* b = MakeElement(second, "B", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    // Nested is only 10 x 10 and misses the tap at (50, 50), while its child N reaches it: a child
    // can be hit outside its parent's rect.
    auto* nested = MakeElement(first, "Nested", {0, 0}, {10, 10});
    auto* nestedCanvas = nested->AddComponent<engine::Canvas>();
    auto* n = MakeElement(nested, "N", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    // Kept inactive at first so that the opening checks are between A and B alone.
    n->GetGameObject()->SetActive(false);
    using Layers = std::vector<engine::Canvas*>;
    auto* cFirst = first->GetComponent<engine::Canvas>();
    auto* cSecond = second->GetComponent<engine::Canvas>();
    // Clears all three records, taps once and returns the first of a, b, n that heard anything, or
    // null if none did. Each call therefore reports on its own tap only.
    auto tappedBy = [&] {
        for (UITestProbe* p : {a, b, n}) p->calls.clear();
        Tap({50, 50}, {50, 50});
        for (UITestProbe* p : {a, b, n})
            if (!p->calls.empty()) return p;
        // The cast gives both return statements the same type, which the lambda's deduced return
        // type requires.
        return static_cast<UITestProbe*>(nullptr);
    };

    EXPECT_EQ(engine::Canvas::Layers(world), (Layers{cFirst, cSecond})) << "a tie keeps hierarchy order";
    EXPECT_EQ(tappedBy(), b);

    cFirst->SetSortingOrder(5);
    EXPECT_EQ(engine::Canvas::Layers(world), (Layers{cSecond, cFirst}));
    EXPECT_EQ(tappedBy(), a);

    // The nested canvas draws with its parent until it overrides the sorting.
    n->GetGameObject()->SetActive(true);
    // Activating N adds no layer: the nested canvas is not listed separately while it does not
    // override the sorting.
    EXPECT_EQ(engine::Canvas::Layers(world), (Layers{cSecond, cFirst}));
    EXPECT_EQ(tappedBy(), n) << "later in its parent's tree";
    nestedCanvas->SetOverrideSorting(true);
    // Orders are now -1, 0 and 5, so the nested canvas moves from inside First to behind both root
    // canvases.
    nestedCanvas->SetSortingOrder(-1);
    EXPECT_EQ(engine::Canvas::Layers(world), (Layers{nestedCanvas, cSecond, cFirst}));
    EXPECT_EQ(tappedBy(), a) << "drawn first now, under both";
    cSecond->SetSortingOrder(10);
    EXPECT_EQ(tappedBy(), b);

    cSecond->SetEnabled(false);
    EXPECT_EQ(engine::Canvas::Layers(world), (Layers{nestedCanvas, cFirst}));
    EXPECT_EQ(tappedBy(), a) << "a disabled canvas draws nothing and takes nothing";
    // Enabled again before it is destroyed, so that its absence below comes from the destruction
    // and not from being disabled.
    cSecond->SetEnabled(true);
    world.Destroy(second);
    // The layers are checked after a frame has run, so the test does not require the canvas to
    // vanish during the Destroy call itself.
    world.RunFrame(kDt);
    EXPECT_EQ(engine::Canvas::Layers(world), (Layers{nestedCanvas, cFirst}));
}

// Only an image the canvases draw covers the screen, and plain scene objects do not count.
TEST_F(EventSystemTest, ScreenCoveredOnlyByADrawnFullScreenTarget) {
    for (int i = 0; i < 50; ++i) world.CreateGameObject("Prop" + std::to_string(i));
    auto* canvas = MakeCanvas("Canvas");
    auto* backdrop = MakeElement(canvas, "Backdrop", {0, 0}, {1280, 720});
    // No frame runs between the edits and the queries in this test, so each answer has to reflect
    // the current component state at once.
    EXPECT_TRUE(engine::EventSystem::ScreenCovered());
    backdrop->GetComponent<engine::Image>()->pointerTarget = false;
    EXPECT_FALSE(engine::EventSystem::ScreenCovered());
    // Each condition is restored before the next one is broken, so every negative result has a
    // single cause.
    backdrop->GetComponent<engine::Image>()->pointerTarget = true;
    canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
    EXPECT_FALSE(engine::EventSystem::ScreenCovered()) << "its canvas draws nothing";
    canvas->GetComponent<engine::Canvas>()->SetEnabled(true);
    // Leaves a strip 20 units high at the top uncovered, which is enough to make the answer false.
    backdrop->GetComponent<engine::RectTransform>()->sizeOffset = {1280, 700};
    EXPECT_FALSE(engine::EventSystem::ScreenCovered());
}

TEST_F(EventSystemTest, ReleaseAwayFromThePressedElementGivesNoClick) {
    auto* canvas = MakeCanvas("Canvas");
    auto* probe = MakeElement(canvas, "Btn", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    auto* other = MakeElement(canvas, "Other", {500, 0}, {100, 100})->AddComponent<UITestProbe>();
    // Pressed inside Btn and released inside Other, which spans 500 to 600. Other hears nothing,
    // although the pointer ends over it.
    Tap({50, 50}, {550, 50});
    EXPECT_EQ(probe->calls, (Strings{"down", "up"})) << "the release goes to the pressed element";
    EXPECT_TRUE(other->calls.empty());
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    auto* canvas = MakeCanvas("Canvas");
    auto* parent = MakeElement(canvas, "Button", {0, 0}, {100, 100});
    auto* probe = parent->AddComponent<UITestProbe>();
    MakeElement(parent, "Label", {10, 10}, {50, 20}); // an image with no handler, on top
    // The point lies inside Label, which spans (10, 10) to (60, 30), so the hit starts at the
    // child and has to travel up to Button.
    Tap({20, 15}, {20, 15});
    EXPECT_EQ(probe->calls, (Strings{"down", "up", "click"}));
    // The event names the object that handled the press, not the Label that was hit.
    EXPECT_EQ(probe->last.pointerPress.Get(), parent);
}

TEST_F(EventSystemTest, GroupsThatDoNotBlockRaycastsLetThePointerThrough) {
    auto* canvas = MakeCanvas("Canvas");
    auto* below = MakeElement(canvas, "Below", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    auto* overlay = MakeElement(canvas, "Overlay", {0, 0}, {100, 100});
    auto* overProbe = overlay->AddComponent<UITestProbe>();
    // Overlay is the later sibling and would otherwise take the tap, as in the first test.
    overlay->AddComponent<engine::AlphaGroup>()->blocksPointer = false;
    overlay->GetComponent<engine::Image>();
    Tap({50, 50}, {50, 50});
    EXPECT_TRUE(overProbe->calls.empty());
    EXPECT_EQ(below->calls, (Strings{"down", "up", "click"}));

    // Images that are no raycast targets, inactive elements and disabled handlers get nothing.
    below->calls.clear();
    overlay->SetActive(false);
    // With the overlay inactive, this image is the last candidate at the tapped point, so clearing
    // its flag leaves nothing to hit.
    below->GetGameObject()->GetComponent<engine::Image>()->pointerTarget = false;
    Tap({50, 50}, {50, 50});
    EXPECT_TRUE(below->calls.empty());
}

TEST_F(EventSystemTest, FingersAreTrackedIndependently) {
    auto* canvas = MakeCanvas("Canvas");
    auto* stick = MakeElement(canvas, "Stick", {0, 0}, {300, 300})->AddComponent<UITestProbe>();
    auto* pad = MakeElement(canvas, "Pad", {640, 0}, {640, 720})->AddComponent<UITestProbe>();
    // Fed directly instead of through Touch so that both fingers have an event in the same frame.
    Input::FeedTouch(0, PointerPhase::Down, {100, 100});
    Input::FeedTouch(1, PointerPhase::Down, {900, 300});
    world.RunFrame(kDt);
    Input::FeedTouch(0, PointerPhase::Move, {120, 100});
    Input::FeedTouch(1, PointerPhase::Move, {900, 340});
    world.RunFrame(kDt);
    Touch(1, PointerPhase::Up, {900, 340});
    // Finger 0 is never released, so the stick has no up or click and still counts as pressed at
    // the end.
    EXPECT_EQ(stick->calls, (Strings{"down", "drag"}));
    EXPECT_EQ(pad->calls, (Strings{"down", "drag", "up", "click"}));
    // Each finger's delta comes from its own previous position: 120 - 100 = 20 here, and 340 - 300
    // = 40 for the pad.
    EXPECT_EQ(stick->deltas.back(), glm::vec2(20, 0));
    EXPECT_EQ(pad->deltas.back(), glm::vec2(0, 40));
    EXPECT_TRUE(world.GetSystem<engine::EventSystem>()->IsPressed(0));
    EXPECT_FALSE(world.GetSystem<engine::EventSystem>()->IsPressed(1));
}

TEST_F(EventSystemTest, MouseAndTouchShareThePath) {
    auto* canvas = MakeCanvas("Canvas");
    auto* probe = MakeElement(canvas, "Btn", {0, 0}, {100, 100})->AddComponent<UITestProbe>();
    Input::FeedMouseButton(0, true, {10, 10});
    world.RunFrame(kDt);
    Input::FeedMouseMove({20, 10}, {10, 0});
    // Move and release are fed before a single frame, so the expected drag, up, click also checks
    // that events within one frame keep their order.
    Input::FeedMouseButton(0, false, {20, 10});
    world.RunFrame(kDt);
    EXPECT_EQ(probe->calls, (Strings{"down", "drag", "up", "click"}));
    EXPECT_EQ(probe->last.pointerId, engine::MOUSE_POINTER_ID);
}

TEST_F(EventSystemTest, CanvasScalerMapsCanvasUnitsToPixels) {
    auto* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    // 1280 / 1920 and 720 / 1080 are both 2/3, so the width and height agree and the match setting
    // has no influence yet.
    EXPECT_NEAR(scaler->ScaleFactor(), 2.0f / 3.0f, 1e-5f) << "1920 x 1080 fitted to 1280 x 720";
    scaler->matchWidthOrHeight = 1.0f;
    engine::Screen::SetSize(1280, 1080);
    // The height gives 1080 / 1080 = 1, while the width would still give 2/3, so this size tells
    // the two apart.
    EXPECT_NEAR(scaler->ScaleFactor(), 1.0f, 1e-5f) << "matched to the height only";
    engine::Screen::SetSize(1280, 720);


    scaler->uiScaleMode = engine::ScaleMode::ConstantPixelSize;
    scaler->SetScaleFactor(2.0f);
    scaler->SetScaleFactor(0.0f); // refused
    EXPECT_FLOAT_EQ(scaler->ScaleFactor(), 2.0f);
    auto* element = MakeElement(canvas, "E", {100, 50}, {40, 40});
    auto* probe = element->AddComponent<UITestProbe>();
    const engine::ScreenRect r = engine::UIScreen::Rect(*element->GetComponent<engine::RectTransform>());
    // Position and size are both scaled by 2: the corner (100, 50) becomes (200, 100), and the far
    // corner (140, 90) becomes (280, 180).
    EXPECT_EQ(r.min, glm::vec2(200, 100));
    EXPECT_EQ(r.max, glm::vec2(280, 180));
    Tap({210, 170}, {210, 170}); // inside the scaled rect, outside the unscaled one
    EXPECT_EQ(probe->calls, (Strings{"down", "up", "click"}));
}

TEST_F(EventSystemTest, ExpandFitsTheWholeReferenceTurnedToTheScreen) {
    auto* canvas = MakeCanvas("Canvas");
    auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler->screenMatchMode = engine::ScreenMatchMode::Expand;
    scaler->followOrientation = true;
    scaler->referenceResolution = {1280, 720};
    struct Case {
        int w, h;
        float factor;
        const char* why;
    } cases[] = {
        {1280, 720, 1.0f, "the reference itself"},
        {720, 1280, 1.0f, "a portrait screen takes the reference turned"},
        {640, 360, 0.5f, "a small window shrinks it"},
        {1560, 720, 1.0f, "a wide phone: the height fits, the canvas is wider than the reference"},
        {1080, 2340, 1.5f, "a tall phone: the width fits, the canvas is taller"},
        {1024, 768, 0.8f, "a 4:3 screen: the width fits"},
        {720, 720, 0.5625f, "a square screen holds the long side"},
        {360, 780, 0.5f, "a phone held upright: its width decides"},
        {780, 360, 0.5f, "the same phone turned: its height decides"},
        {1280, 1000, 1.0f, "a squarer window: the width decides, nothing falls off the sides"},
    };
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.w, c.h);
        EXPECT_NEAR(scaler->ScaleFactor(), c.factor, 1e-5f) << c.w << " x " << c.h << ": " << c.why;
        // The layout is never cut: the canvas holds the whole reference, turned to the screen.
        const glm::vec2 units = engine::UIScreen::CanvasSize(*canvas);
        // A square screen counts as landscape here. At 720 x 720 the factor is 720 / 1280 =
        // 0.5625, so the canvas is 1280 units on each side and holds either orientation.
        const glm::vec2 turned = c.w >= c.h ? glm::vec2(1280, 720) : glm::vec2(720, 1280);
        // The small allowance absorbs float rounding when the canvas size should equal the
        // reference exactly.
        EXPECT_GE(units.x + 1e-2f, turned.x) << c.w << " x " << c.h;
        EXPECT_GE(units.y + 1e-2f, turned.y) << c.w << " x " << c.h;
    }
    engine::Screen::SetSize(1280, 720);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenInteractable) {
    auto* canvas = MakeCanvas("Canvas");
    auto* go = MakeElement(canvas, "Btn", {0, 0}, {100, 100});
    auto* button = go->AddComponent<engine::Button>();
    // Placed away from the tapped point; it is only the object the callback acts on, and takes no
    // part in the pointer events.
    auto* target = MakeElement(canvas, "Target", {500, 500}, {10, 10});
    auto* probe = target->AddComponent<UITestProbe>();
    engine::Callback ping;
    ping.target = target;
    ping.operation = "Ping";
    // The argument is stored as text and reaches Ping as the integer 3.
    ping.argument = "3";
    button->onClickCalls.calls = {ping};
    int clicks = 0;
    // A listener added in code, next to the data-bound list above; one click has to run both.
    button->onClick += [&] { ++clicks; };

    Tap({50, 50}, {50, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(probe->pinged, 3) << "content-bound listeners run with their fixed argument";

    button->SetInteractable(false);
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(true);
    auto* group = canvas->AddComponent<engine::AlphaGroup>();
    group->interactable = false;
    Tap({50, 50}, {50, 50});
    EXPECT_EQ(clicks, 1) << "a group above that is not interactable disables the button";
    // Made interactable again so that the last tap tests transparency alone.
    group->interactable = true;
    group->alpha = 0.5f;
    go->AddComponent<engine::AlphaGroup>()->alpha = 0.5f;
    // Alphas multiply up the hierarchy: 0.5 on the button times 0.5 on the canvas gives 0.25.
    EXPECT_FLOAT_EQ(engine::AlphaGroup::EffectiveAlpha(*go), 0.25f);
    Tap({50, 50}, {50, 50});
    // Half-transparent groups do not stop clicks. The count is 2 because the two taps made while
    // not interactable added nothing.
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, ToggleFlipsOnClickAndShowsItsGraphic) {
    auto* canvas = MakeCanvas("Canvas");
    auto* go = MakeElement(canvas, "Toggle", {0, 0}, {100, 100});
    // Has no image or rect of its own, so it cannot take the tap; only its active flag is
    // observed.
    auto* mark = world.CreateGameObject("Check", go->GetTransform());
    auto* toggle = go->AddComponent<engine::Toggle>();
    toggle->graphic = mark;
    // Fixes the starting state, so the first tap is certain to switch on and the second to switch
    // off.
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> heard;
    toggle->onValueChanged += [&](bool on) { heard.push_back(on); };

    Tap({50, 50}, {50, 50});
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(mark->ActiveSelf());
    Tap({50, 50}, {50, 50});
    EXPECT_FALSE(mark->ActiveSelf());
    toggle->SetIsOn(false); // unchanged: nobody hears it
    // Two entries for two taps; a third would mean that setting the value it already had was
    // announced.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(EventSystemTest, CallbackListSwitchesObjectsAndReportsBadCalls) {
    // Created before Invoke so that the message logged during the call is captured.
    engine::LogCapture log;
    auto* gate = world.CreateGameObject("Gate");
    engine::CallbackList list;
    engine::Callback open;
    open.target = gate;
    // Resolved on the game object itself, whereas the button test's operation belongs to a
    // component on its target.
    open.operation = "SetActive";
    open.argument = "false";
    engine::Callback missing;
    missing.target = gate;
    missing.operation = "NoSuchOperation";
    list.calls = {open, missing};
    // The unknown operation is skipped with a log message, while the valid call in the same list
    // still takes effect.
    list.Invoke();
    EXPECT_FALSE(gate->ActiveSelf());
    EXPECT_TRUE(log.Contains("callback 'NoSuchOperation' skipped"));
}

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    engine::World world;
    auto* image = world.CreateGameObject("Mask")->AddComponent<engine::Image>();
    image->SetFillAmount(-0.2f);
    EXPECT_EQ(image->FillAmount(), 0.0f);
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    // Writes the public field directly, bypassing the setter; a value already in range must read
    // back unchanged.
    image->fillAmount = 0.4f; // set by content
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.4f);
}

} // namespace
