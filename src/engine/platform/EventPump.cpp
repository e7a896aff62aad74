/*
 * Carries SDL events into the engine and the engine's cursor wishes back to the window. Each Pump
 * first drains the window's events into Input, Screen and Application, then reads the open gamepad
 * as a whole, and last applies changes of the cursor state. State keeps the one open gamepad and
 * the cursor settings last applied between calls.
 */
#include "engine/platform/EventPump.h"

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"

#include <SDL.h>

#include <glm/vec2.hpp>

#include <optional>

namespace engine {

namespace {

// Maps by keycode, the symbol the layout gives a key, not by its place on the keyboard. The three
// ranges are mapped by offset, so Key must list its letters, digits and function keys without gaps
// and in this order: SDLK_c is 2 past SDLK_a and becomes Key::A + 2. Other keys yield nothing, and
// Pump drops them.
std::optional<Key> MapKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return Key(int(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return Key(int(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return Key(int(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftCtrl;
        case SDLK_RCTRL:
            return Key::RightCtrl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        default:
            return std::nullopt;
    }
}

// Names the face buttons by their place on the pad, so A, the lowest in SDL's layout, becomes
// South. Buttons without a counterpart yield nothing and are passed over in Pump.
std::optional<GamepadButton> MapButton(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

} // namespace

// A null gamepad means none is open. The two cursor flags hold what was last applied, so Pump
// calls the window or SDL only on a change.
struct EventPump::State {
    SDL_GameController* gamepad = nullptr;
    bool cursorLocked = false;
    bool cursorVisible = true;
};

EventPump::EventPump(Window& window) : m_window(window), m_state(std::make_unique<State>()) {}

// The gamepad handle is a raw SDL pointer, so it has to be closed by hand.
EventPump::~EventPump() {
    if (m_state->gamepad) SDL_GameControllerClose(m_state->gamepad);
}

void EventPump::Pump() {
    State& impl = *m_state;
    const float height = float(Screen::Height());
    // SDL counts y from the top and the engine from the bottom: in a window 600 high, y = 100
    // becomes 500.
    auto flip = [&](float x, float y) { return glm::vec2(x, height - y); };
    m_window.PollEvents([&](const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit(0);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // Takes the size from the window, not from the event's own data.
                        const glm::ivec2 logical = m_window.Size();
                        Screen::SetSize(logical.x, logical.y);
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Application::SetMinimised(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        Application::SetMinimised(false);
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        // A hidden window counts as minimised; being shown, restored or maximised
                        // ends that state.
                        Application::SetMinimised(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::SetFocused(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::SetFocused(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // SDL repeats the key down event while a key is held; only the first one is passed
                // on.
                if (!e.key.repeat)
                    if (auto key = MapKey(e.key.keysym.sym)) Input::FeedKey(*key, e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEMOTION:
                // The relative motion is a difference, so its y only changes sign and needs no
                // height offset.
                Input::FeedMouseMove(flip(float(e.motion.x), float(e.motion.y)),
                                     {float(e.motion.xrel), -float(e.motion.yrel)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Left is 0 and right is 1; the middle button and any extra ones all arrive as 2.
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                       flip(float(e.button.x), float(e.button.y)));
                break;
            }
            case SDL_MOUSEWHEEL:
                Input::FeedScroll({float(e.wheel.x), float(e.wheel.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                           : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                                    : PointerPhase::Move;
                // SDL gives fingers as 0..1 of the window, y down.
                const glm::vec2 pos(e.tfinger.x * float(Screen::Width()), (1.0f - e.tfinger.y) * height);
                // SDL's finger id has 64 bits; keeping the low 31 makes it fit an int without
                // turning negative.
                Input::FeedTouch(int(e.tfinger.fingerId & 0x7fffffff), phase, pos);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // For this event which is a device index, the form SDL_GameControllerOpen takes.
                // Further gamepads are ignored while one is open, and a failed open leaves the
                // pointer null, so nothing is reported.
                if (!impl.gamepad && (impl.gamepad = SDL_GameControllerOpen(e.cdevice.which)))
                    Input::FeedGamepadConnected(true);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // Here which is an instance id instead, so it is compared with the id of the open
                // gamepad; the removal of some other device changes nothing.
                if (impl.gamepad &&
                    SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(impl.gamepad)) == e.cdevice.which) {
                    SDL_GameControllerClose(impl.gamepad);
                    impl.gamepad = nullptr;
                    Input::FeedGamepadConnected(false);
                }
                break;
            default:
                break;
        }
    });
    // Sticks, triggers and buttons are read here once per Pump, after the events, which is why the
    // switch has no cases for them. Coming after the loop, this also skips a gamepad that was just
    // removed.
    if (impl.gamepad) {
        GamepadState state;
        auto axis = [&](SDL_GameControllerAxis a) {
            // Scales SDL's 16-bit range: 32767 becomes 1 and 16384 about 0.5. No dead zone is
            // applied here.
            return float(SDL_GameControllerGetAxis(impl.gamepad, a)) / 32767.0f;
        };
        // SDL reports a stick pushed down as positive; the sign change makes up positive, as for
        // the pointer.
        state.leftStick = {axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY)};
        state.rightStick = {axis(SDL_CONTROLLER_AXIS_RIGHTX), -axis(SDL_CONTROLLER_AXIS_RIGHTY)};
        state.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        state.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (auto mapped = MapButton(b))
                state.SetHeld(*mapped, SDL_GameControllerGetButton(impl.gamepad, SDL_GameControllerButton(b)) != 0);
        Input::FeedGamepadState(state);
    }
    // The game asks for the cursor state; the window carries it out.
    if (Input::CursorLocked() != impl.cursorLocked) {
        impl.cursorLocked = Input::CursorLocked();
        m_window.SetPointerLocked(impl.cursorLocked);
    }
    // While the cursor is locked, a change of visibility is held back. The remembered flag still
    // differs then, so the change is applied in the first Pump that finds the cursor unlocked.
    if (!impl.cursorLocked && Input::CursorVisible() != impl.cursorVisible) {
        impl.cursorVisible = Input::CursorVisible();
        SDL_ShowCursor(impl.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    }
}

} // namespace engine
