#pragma once
// EventSystem: routes the pointer stream of engine::Input (touches and the left mouse
// button, one path) to the widgets under the pointer, at frame step 1 after input:
//   press    OnPointerDown on the topmost element under the pointer (raycast-target images
//            on canvases: highest sorting order first, later in the hierarchy on top) or its
//            nearest ancestor with a handler; the drag and click receivers are chosen then too
//   drag     every move of a pressed pointer: OnDrag with the position and the movement since
//            that pointer's previous event, to the receiver chosen at the press
//   release  OnPointerUp on the pressed receiver, then OnPointerClick when the pointer is
//            released over the same click receiver it pressed
// Disabled components, inactive objects and subtrees under an AlphaGroup that does not block
// raycasts get nothing. "Topmost" is draw order: canvases by sorting order, then hierarchy
// order inside each, exactly as the UI pass draws them; a window with a full-screen raycast
// target (its backdrop) therefore takes every tap while it is up. Several fingers are tracked independently.
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEvents.h"

#include <map>
#include <vector>

namespace engine {

class GameObject;

class EventSystem final : public System {
public:
    void BeginFrame() override;

    // Routes one pointer event now (BeginFrame does this for every event of the frame).
    void Process(const PointerEvent& event);
    // True while pointerId is down (pressed on something or on nothing).
    bool IsPressed(int pointerId) const { return m_pointers.count(pointerId) != 0; }

    // The topmost raycast-target element under a screen position (the one drawn last), or
    // nullptr.
    static GameObject* RaycastTopmost(glm::vec2 screen);
    // True while some raycast-target element covers the whole screen (a window's backdrop
    // that takes every tap): nothing under it can be pressed.
    static bool ScreenCovered();
    // The object from `from` upwards that carries an enabled component of handler type H.
    template <class H>
    static GameObject* FindHandler(GameObject* from);

private:
    struct PointerState {
        Ref<GameObject> press;
        Ref<GameObject> click;
        Ref<GameObject> drag;
        glm::vec2 pressPosition{0.0f};
        glm::vec2 lastPosition{0.0f};
    };
    std::map<int, PointerState> m_pointers;
};

// Creation order among the engine systems: right after input.
inline constexpr int EVENT_SYSTEM_ORDER = -50;

namespace detail {
// Enabled, live components of handler type H on one object.
template <class H>
std::vector<H*> HandlersOn(GameObject& go);
} // namespace detail

} // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

namespace detail {
template <class H>
std::vector<H*> HandlersOn(GameObject& go) {
    std::vector<H*> out;
    if (go.IsDestroying() || !go.ActiveInTree()) return out;
    for (const auto& c : go.Components())
        if (!c->IsDestroying() && c->IsLive())
            if (H* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
}
} // namespace detail

template <class H>
GameObject* EventSystem::FindHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->Parent())
        if (!detail::HandlersOn<H>(*g).empty()) return g;
    return nullptr;
}

} // namespace engine
