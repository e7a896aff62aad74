/*
 * Collects raw input reports and turns them into one consistent snapshot per frame. The Feed
 * functions only append to a queue; BeginFrame clears the previous frame's edges and deltas, then
 * replays the queue in arrival order into the shared State. The query functions read that State,
 * so their input answers stay the same until the next BeginFrame or Reset. Nothing here locks, so
 * feeding, BeginFrame and queries belong on one thread.
 */
#include "engine/input/Input.h"

#include "engine/core/Config.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <variant>

// Settings read here.
ENGINE_CONFIG_BOOL("input.touch");

namespace engine {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);

struct KeyFeed {
    Key key;
    bool down;
};
struct MouseMoveFeed {
    glm::vec2 position;
    glm::vec2 delta;
};
struct MouseButtonFeed {
    int button;
    bool down;
    glm::vec2 position;
};
struct ScrollFeed {
    glm::vec2 delta;
};
struct TouchFeed {
    int fingerId;
    PointerPhase phase;
    glm::vec2 position;
};
struct PadConnectFeed {
    bool connected;
};
struct PadStateFeed {
    GamepadState state;
};
using Feed = std::variant<KeyFeed, MouseMoveFeed, MouseButtonFeed, ScrollFeed, TouchFeed, PadConnectFeed, PadStateFeed>;

// Held values such as keys, mouse and pad last across frames, while the Down and Up sets, deltas,
// scroll and pointerEvents describe the current frame only and are cleared by BeginFrame. A new
// per-frame field has to be cleared there too.
struct State {
    std::vector<Feed> queue;

    std::bitset<kKeyCount> keys, keysDown, keysUp;

    bool mouseSeen = false;
    glm::vec2 mousePosition{0.0f};
    glm::vec2 mouseDelta{0.0f};
    glm::vec2 scroll{0.0f};
    std::array<bool, MOUSE_BUTTON_COUNT> mouse{}, mouseDown{}, mouseUp{};

    // Stays true from the first touch report until Reset, even when no finger is down; mouseSeen
    // works the same way.
    bool touchSeen = false;
    std::vector<Touch> touches;

    std::vector<PointerEvent> pointerEvents;

    bool padConnected = false;
    GamepadState pad;
    std::bitset<kPadButtons> padDown;

    bool cursorLocked = false;
    bool cursorVisible = true;

    int screenWidth = 0;
    int screenHeight = 0;
};

State& S() {
    static State s;
    return s;
}

// Updates the finger's record and appends to the pointer stream. The record holds just the latest
// phase, so a finger that goes down and up within one frame reads Ended, while the stream keeps
// both events in order.
void ApplyTouch(State& s, const TouchFeed& f) {
    s.touchSeen = true;
    auto it =
        std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == f.fingerId; });
    switch (f.phase) {
        case PointerPhase::Down:
            // A finger id that is still listed is reused and overwritten, so an id occurs at most
            // once in touches.
            if (it == s.touches.end()) it = s.touches.insert(s.touches.end(), Touch{});
            *it = Touch{f.fingerId, f.position, glm::vec2(0.0f), TouchPhase::Began};
            break;
        case PointerPhase::Move:
            if (it == s.touches.end()) return; // a move without a press: nothing to follow
            it->deltaPosition += f.position - it->position;
            it->position = f.position;
            // Began is kept when the finger also moves in its first frame, so code looking for new
            // touches still sees it.
            if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            break;
        case PointerPhase::Up:
        case PointerPhase::Cancel:
            // Returning here also skips the pointer event, so the stream gets no release for a
            // finger that was not down.
            if (it == s.touches.end()) return;
            it->deltaPosition += f.position - it->position;
            it->position = f.position;
            it->phase = f.phase == PointerPhase::Up ? TouchPhase::Ended : TouchPhase::Canceled;
            break;
    }
    s.pointerEvents.push_back({f.fingerId, f.phase, f.position});
}

} // namespace

// Out-of-range keys are dropped before queueing, because BeginFrame indexes the bitsets without
// checking.
void Input::FeedKey(Key key, bool down) {
    if (static_cast<size_t>(key) >= kKeyCount) return;
    S().queue.emplace_back(KeyFeed{key, down});
}
void Input::FeedMouseMove(glm::vec2 position, glm::vec2 delta) {
    S().queue.emplace_back(MouseMoveFeed{position, delta});
}
void Input::FeedMouseButton(int button, bool down, glm::vec2 position) {
    // Same guard as for keys: BeginFrame uses the button as an array index.
    if (button < 0 || button >= MOUSE_BUTTON_COUNT) return;
    S().queue.emplace_back(MouseButtonFeed{button, down, position});
}
void Input::FeedScroll(glm::vec2 delta) { S().queue.emplace_back(ScrollFeed{delta}); }
void Input::FeedTouch(int fingerId, PointerPhase phase, glm::vec2 position) {
    if (fingerId < 0) return; // negative ids belong to the mouse in the pointer stream
    S().queue.emplace_back(TouchFeed{fingerId, phase, position});
}
void Input::FeedGamepadConnected(bool connected) { S().queue.emplace_back(PadConnectFeed{connected}); }
void Input::FeedGamepadState(const GamepadState& state) { S().queue.emplace_back(PadStateFeed{state}); }

void Input::BeginFrame() {
    State& s = S();
    s.keysDown.reset();
    s.keysUp.reset();
    s.mouseDelta = glm::vec2(0.0f);
    s.scroll = glm::vec2(0.0f);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.padDown.reset();
    s.pointerEvents.clear();
    // Touches that ended last frame are gone; the rest stand still until a move arrives.
    std::erase_if(s.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    // This runs before the queue is replayed, so the moves of this frame add up from zero.
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }

    // Handlers never feed back into the queue while it drains, but keep a local copy anyway.
    std::vector<Feed> queue;
    // Swapping leaves the shared queue empty; anything fed from here on waits for the next frame.
    queue.swap(s.queue);
    for (const Feed& feed : queue) {
        if (auto* k = std::get_if<KeyFeed>(&feed)) {
            const auto i = static_cast<size_t>(k->key);
            // An edge needs a change against the held state, so repeated down reports give a
            // single keysDown. A press and release queued in the same frame set both edges and
            // leave the key not held.
            if (k->down && !s.keys[i]) s.keysDown[i] = true;
            if (!k->down && s.keys[i]) s.keysUp[i] = true;
            s.keys[i] = k->down;
        } else if (auto* m = std::get_if<MouseMoveFeed>(&feed)) {
            s.mouseSeen = true;
            // Deltas add up over the frame while the position takes the last report: moves of 3
            // and 4 units give a delta of 7.
            s.mouseDelta += m->delta;
            s.mousePosition = m->position;
            // The mouse enters the pointer stream only as a drag with button 0 held; plain
            // hovering produces no events.
            if (s.mouse[0]) s.pointerEvents.push_back({MOUSE_POINTER_ID, PointerPhase::Move, m->position});
        } else if (auto* b = std::get_if<MouseButtonFeed>(&feed)) {
            s.mouseSeen = true;
            s.mousePosition = b->position;
            const auto i = static_cast<size_t>(b->button);
            if (b->down == s.mouse[i]) continue; // repeated report: no edge, no pointer event
            (b->down ? s.mouseDown : s.mouseUp)[i] = true;
            s.mouse[i] = b->down;
            // Other buttons set their edges but create no pointer events.
            if (b->button == 0)
                s.pointerEvents.push_back(
                    {MOUSE_POINTER_ID, b->down ? PointerPhase::Down : PointerPhase::Up, b->position});
        } else if (auto* w = std::get_if<ScrollFeed>(&feed)) {
            s.mouseSeen = true;
            s.scroll += w->delta;
        } else if (auto* t = std::get_if<TouchFeed>(&feed)) {
            ApplyTouch(s, *t);
        } else if (auto* c = std::get_if<PadConnectFeed>(&feed)) {
            s.padConnected = c->connected;
            // Clearing the pad releases its held buttons, so a button held at reconnection counts
            // as a new press.
            if (!c->connected) s.pad = GamepadState{};
        } else if (auto* p = std::get_if<PadStateFeed>(&feed)) {
            // States that arrive before a connect report are ignored.
            if (!s.padConnected) continue;
            for (size_t i = 0; i < kPadButtons; ++i) {
                const auto button = static_cast<GamepadButton>(i);
                // Each queued state is compared with the one before it, so a button pressed in one
                // report and released in the next still registers as down for this frame.
                if (p->state.Held(button) && !s.pad.Held(button)) s.padDown[i] = true;
            }
            s.pad = p->state;
        }
    }
}

// Drops everything, including queued reports and the cursor flags, except the screen size, which
// describes the window rather than the input.
void Input::Reset() {
    State& s = S();
    const int w = s.screenWidth, h = s.screenHeight;
    s = State{};
    s.screenWidth = w;
    s.screenHeight = h;
}

bool Input::GetKey(Key key) { return static_cast<size_t>(key) < kKeyCount && S().keys[static_cast<size_t>(key)]; }
bool Input::GetKeyDown(Key key) {
    return static_cast<size_t>(key) < kKeyCount && S().keysDown[static_cast<size_t>(key)];
}
bool Input::GetKeyUp(Key key) { return static_cast<size_t>(key) < kKeyCount && S().keysUp[static_cast<size_t>(key)]; }

bool Input::MousePresent() { return S().mouseSeen; }
glm::vec2 Input::MousePosition() { return S().mousePosition; }
glm::vec2 Input::MouseDelta() { return S().mouseDelta; }
glm::vec2 Input::MouseScrollDelta() { return S().scroll; }
bool Input::GetMouseButton(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && S().mouse[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonDown(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && S().mouseDown[static_cast<size_t>(button)];
}
bool Input::GetMouseButtonUp(int button) {
    return button >= 0 && button < MOUSE_BUTTON_COUNT && S().mouseUp[static_cast<size_t>(button)];
}

// The input.touch setting reports touch support before the first touch has arrived.
bool Input::TouchSupported() { return S().touchSeen || Config::GetBool("input.touch", false); }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range yields a default Touch instead of failing. A returned reference to a real
// touch should not be kept past the frame, since BeginFrame erases from and adds to the vector.
const Touch& Input::GetTouch(int index) {
    static const Touch none{};
    const auto& t = S().touches;
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : none;
}
const std::vector<Touch>& Input::Touches() { return S().touches; }
const std::vector<PointerEvent>& Input::PointerEvents() { return S().pointerEvents; }

// Returns a copy, so the caller's state does not change with later frames.
std::optional<GamepadState> Input::CurrentGamepad() {
    if (!S().padConnected) return std::nullopt;
    return S().pad;
}
bool Input::GetGamepadButton(GamepadButton button) { return S().padConnected && S().pad.Held(button); }
bool Input::GetGamepadButtonDown(GamepadButton button) {
    return static_cast<size_t>(button) < kPadButtons && S().padDown[static_cast<size_t>(button)];
}

// The cursor functions only store and return the wish; nothing here touches the real cursor.
void Input::SetCursorLocked(bool locked) { S().cursorLocked = locked; }
bool Input::CursorLocked() { return S().cursorLocked; }
void Input::SetCursorVisible(bool visible) { S().cursorVisible = visible; }
bool Input::CursorVisible() { return S().cursorVisible; }

// Until SetSize supplies a positive value, each dimension falls back separately to the configured
// window size, by default 1280 by 720.
int Screen::Width() { return S().screenWidth > 0 ? S().screenWidth : Config::GetInt("window.width", 1280); }
int Screen::Height() { return S().screenHeight > 0 ? S().screenHeight : Config::GetInt("window.height", 720); }
glm::vec2 Screen::Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
void Screen::SetSize(int width, int height) {
    S().screenWidth = width;
    S().screenHeight = height;
}

} // namespace engine
