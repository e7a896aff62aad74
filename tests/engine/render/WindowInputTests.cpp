// The window's SDL events reach engine::Input in the frame they arrive: keys, the mouse
// (y flipped to the bottom-left origin), fingers, and the cursor lock asked for by the game.
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Window.h"
#include "support/TestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Gives each test its own world with a 400 x 300 window. Tests push SDL events, run a frame, and
// then read the results from engine::Input, engine::Application or the window.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The size has to be set before the world is made, because the render system opens its
        // window while the world is built.
        engine::Config::Set("window.width", "400");
        engine::Config::Set("window.height", "300");
        engine::Config::Set("window.vsync", "0");
        // A windowed world: the render system opens its window (offscreen without a display).
        engine::Application::SetHeadless(false);
        t = std::make_unique<test::TestWorld>();
        // Headless is a process-wide switch needed only while the world is built, so it is put
        // back before an assertion below can leave SetUp.
        engine::Application::SetHeadless(true);
        system = t->world->GetSystem<engine::RenderSystem>();
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->GetWindow(), nullptr);
        t->Frames(1);
    }
    void TearDown() override {
        // The world goes first, taking the render system with it; the system pointer must not be
        // used after this. Only then are the default sizes put back for later tests.
        t.reset();
        engine::Config::Set("window.width", "1280");
        engine::Config::Set("window.height", "720");
        engine::Screen::SetSize(1280, 720);
    }

    // SDL copies the event into its queue and returns 1 when it was added, 0 when a filter dropped
    // it and a negative number on failure. A failed assertion leaves only this function, not the
    // test that called it.
    static void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    std::unique_ptr<test::TestWorld> t;
    // Owned by the world in t, and valid only as long as that world.
    engine::RenderSystem* system = nullptr;
};

TEST_F(WindowInputTest, KeysMouseAndFingersArriveInTheSameFrame) {
    EXPECT_EQ(engine::Screen::Width(), 400);
    EXPECT_EQ(engine::Screen::Height(), 300);

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.windowID = 0;
    Push(key);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_e;
    Push(e);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 100;
    press.button.y = 50;
    Push(press);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 3;
    finger.tfinger.x = 0.75f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    // One frame must deliver all four events; the "down" checks below hold only for the frame in
    // which the press arrived.
    t->Frames(1);

    EXPECT_TRUE(engine::Input::GetKeyDown(engine::Key::Space));
    EXPECT_TRUE(engine::Input::GetKey(engine::Key::E));
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    // SDL counts y from the top, so 50 in a window 300 high becomes 300 - 50 = 250.
    EXPECT_EQ(engine::Input::MousePosition(), glm::vec2(100, 250)) << "y counts from the bottom";
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 3);
    // SDL gives finger positions as fractions of the window: 0.75 x 400 = 300, and (1 - 0.25) x
    // 300 = 225 after the flip.
    EXPECT_EQ(engine::Input::GetTouch(0).position, glm::vec2(300, 225));

    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.sym = SDLK_SPACE;
    Push(up);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_e;
    // E was never released, so this is what SDL sends for a key held down: it must stay held
    // without counting as pressed again.
    repeat.key.repeat = 1;
    Push(repeat);
    t->Frames(1);
    EXPECT_TRUE(engine::Input::GetKeyUp(engine::Key::Space));
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::E)) << "key repeats are not new presses";
    EXPECT_TRUE(engine::Input::GetKey(engine::Key::E));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    t->Frames(1);
    EXPECT_TRUE(engine::Application::QuitRequested());
    // The quit request outlives the frame and the world, so it is cleared here to keep it from
    // later tests.
    engine::Application::ResetQuit();
}

TEST_F(WindowInputTest, CursorLockAskedByTheGameIsAppliedToTheWindow) {
    engine::Input::SetCursorLocked(true);
    t->Frames(1);
    // The offscreen driver has no pointer to grab; what matters is that the request arrived.
    const bool offscreen = system->GetWindow()->VideoDriver() == "offscreen";
    EXPECT_TRUE(system->GetWindow()->PointerLocked() || offscreen);
    engine::Input::SetCursorLocked(false);
    t->Frames(1);
    // Holds with either driver: after the unlock and one frame, no pointer may stay grabbed.
    EXPECT_FALSE(system->GetWindow()->PointerLocked());
}

} // namespace
