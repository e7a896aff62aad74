#pragma once
// Input: the state of keyboard, mouse, touches and gamepad for the current frame, and the
// stream of pointer events the UI event system routes. Whoever owns the window (or a
// scenario, or a test) feeds raw events with the Feed* calls at any time on the main thread;
// they take effect in frame step 1 of the next frame (InputSystem), so every component of
// one frame sees the same state. Touches and the mouse's left button make one pointer path.
// Positions are screen pixels with the origin at the bottom left; deltas have y up.
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace engine {

// Pointer id of the mouse's left button in the pointer stream; touches use their finger id (>= 0).
inline constexpr int MOUSE_POINTER_ID = -1;

// What happened to a pointer.
enum class PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

// One pointer event of the stream, in the order fed.
struct PointerEvent {
    int pointerId = MOUSE_POINTER_ID;
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0.0f};
};

// Phase of a touch in the current frame.
enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

// A finger on the screen during the current frame.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f}; // movement during this frame
    TouchPhase phase = TouchPhase::Began;
};

// Mouse buttons for GetMouseButton*: 0 left, 1 right, 2 middle.
inline constexpr int MOUSE_BUTTON_COUNT = 3;

class Input {
public:
    // ---- feeding (window owner, scenario runner, tests) ------------------------------------
    static void FeedKey(Key key, bool down);
    // Mouse moved to position; delta is the motion since the previous report (relative motion
    // while the cursor is locked, when the position stays put).
    static void FeedMouseMove(glm::vec2 position, glm::vec2 delta);
    // A mouse button (0 left, 1 right, 2 middle) went down or up at position.
    static void FeedMouseButton(int button, bool down, glm::vec2 position);
    // Scroll wheel movement (y > 0: away from the user).
    static void FeedScroll(glm::vec2 delta);
    // A finger went down, moved, lifted or was cancelled.
    static void FeedTouch(int fingerId, PointerPhase phase, glm::vec2 position);
    // A gamepad was connected (with its current state) or disconnected.
    static void FeedGamepadConnected(bool connected);
    // The whole state of the connected gamepad (buttons and axes). Ignored with no gamepad.
    static void FeedGamepadState(const GamepadState& state);

    // ---- the current frame ------------------------------------------------------------------
    // Held during this frame.
    static bool GetKey(Key key);
    // Went down / up since the previous frame.
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // True once any mouse event has been fed (desktop); false on a touch-only device.
    static bool MousePresent();
    static glm::vec2 MousePosition();
    // Mouse motion during this frame.
    static glm::vec2 MouseDelta();
    // Scroll during this frame.
    static glm::vec2 MouseScrollDelta();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // True once any touch has been fed, or when the setting "input.touch" is true.
    static bool TouchSupported();
    static int TouchCount();
    // The i-th touch of this frame (0 <= i < TouchCount()).
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // Pointer events (touches and the left mouse button) that arrived for this frame, in order.
    static const std::vector<PointerEvent>& PointerEvents();

    // The connected gamepad's state this frame, or nothing when no gamepad is connected.
    static std::optional<GamepadState> CurrentGamepad();
    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);

    // Cursor lock and visibility as the game asks for them; the window owner applies them.
    static void SetCursorLocked(bool locked);
    static bool CursorLocked();
    static void SetCursorVisible(bool visible);
    static bool CursorVisible();

    // ---- frame and tests --------------------------------------------------------------------
    // Applies everything fed since the last call and starts the new frame's state (frame step 1).
    static void BeginFrame();
    // Forgets all state and queued events (a new world starts clean).
    static void Reset();
};

// Size of the screen (the window's logical pixels; headless: "window.width" x "window.height",
// default 1280 x 720). The window owner sets it on open and resize.
class Screen {
public:
    static int Width();
    static int Height();
    static glm::vec2 Size();
    static void SetSize(int width, int height);
};

} // namespace engine
