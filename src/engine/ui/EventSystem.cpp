#include "engine/ui/EventSystem.h"

#include "engine/core/World.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"


namespace engine {
namespace {

// Calls f on every handler of type H on the object `target` names; a handler may destroy
// or deactivate things, so the object is looked up again for every call.
template <class H, class F>
void Deliver(const Ref<GameObject>& target, F&& f) {
    GameObject* go = target.Get();
    if (!go) return;
    for (H* h : detail::HandlersOn<H>(*go)) {
        if (!target.Get()) return;
        auto* c = dynamic_cast<Component*>(h);
        if (!c || !c->IsLive()) continue;
        // A throwing widget is logged like any hook and does not stop the others.
        World::Current().SafeCall(c, "pointer handler", [&] { f(*h); });
    }
}

} // namespace

GameObject* EventSystem::RaycastTopmost(glm::vec2 screen) {
    World* world = World::TryCurrent();
    if (!world) return nullptr;
    // The element drawn last under the point is on top, so walk the canvases exactly as the
    // UI pass draws them (Canvas::Layers, then each layer depth-first in hierarchy order).
    GameObject* best = nullptr;
    for (Canvas* layer : Canvas::Layers(*world))
        Canvas::ForEachInLayer(*layer, [&](GameObject& go) {
            if (go.IsDestroying()) return;
            if (Image* image = go.GetComponent<Image>(); image && image->pointerTarget && image->IsLive())
                if (const RectTransform* rect = go.GetComponent<RectTransform>();
                    rect && AlphaGroup::BlocksRaycasts(go) && UIScreen::Rect(*rect).Contains(screen))
                    best = &go;
        });
    return best;
}

bool EventSystem::ScreenCovered() {
    const glm::vec2 size = Screen::Size();
    World* world = World::TryCurrent();
    if (!world || size.x <= 0.0f || size.y <= 0.0f) return false;
    // Only what the canvases draw can cover the screen: their trees, not the whole world.
    bool covered = false;
    for (Canvas* layer : Canvas::Layers(*world)) {
        Canvas::ForEachInLayer(*layer, [&](GameObject& go) {
            if (covered || go.IsDestroying()) return;
            Image* image = go.GetComponent<Image>();
            if (!image || !image->pointerTarget || !image->IsLive()) return;
            const RectTransform* rect = go.GetComponent<RectTransform>();
            if (!rect || !AlphaGroup::BlocksRaycasts(go)) return;
            const ScreenRect r = UIScreen::Rect(*rect);
            covered = r.min.x <= 0.5f && r.min.y <= 0.5f && r.max.x >= size.x - 0.5f && r.max.y >= size.y - 0.5f;
        });
        if (covered) return true;
    }
    return false;
}

void EventSystem::BeginFrame() {
    for (const PointerEvent& e : Input::PointerEvents()) Process(e);
}

void EventSystem::Process(const PointerEvent& event) {
    switch (event.phase) {
        case PointerPhase::Down: {
            // A second press without a release (lost event): finish the first one quietly.
            m_pointers.erase(event.pointerId);
            GameObject* hit = RaycastTopmost(event.position);
            PointerState state;
            state.pressPosition = event.position;
            state.lastPosition = event.position;
            state.click = FindHandler<PointerClickHandler>(hit);
            GameObject* down = FindHandler<PointerDownHandler>(hit);
            state.press = down ? Ref<GameObject>(down) : state.click;
            state.drag = FindHandler<DragHandler>(hit);
            m_pointers[event.pointerId] = state;

            PointerEventData data{event.pointerId, event.position, glm::vec2(0.0f),     event.position,
                                  state.press,     state.drag,     Ref<GameObject>(hit)};
            if (down)
                Deliver<PointerDownHandler>(Ref<GameObject>(down),
                                            [&](PointerDownHandler& h) { h.OnPointerDown(data); });
            break;
        }
        case PointerPhase::Move: {
            auto it = m_pointers.find(event.pointerId);
            if (it == m_pointers.end()) return;
            PointerState& state = it->second;
            const glm::vec2 delta = event.position - state.lastPosition;
            state.lastPosition = event.position;
            if (delta == glm::vec2(0.0f) || !state.drag.Get()) return;
            PointerEventData data{event.pointerId, event.position, delta,  state.pressPosition,
                                  state.press,     state.drag,     nullptr};
            const Ref<GameObject> drag = state.drag; // the handler may end this pointer
            Deliver<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
            break;
        }
        case PointerPhase::Up:
        case PointerPhase::Cancel: {
            auto it = m_pointers.find(event.pointerId);
            if (it == m_pointers.end()) return;
            const PointerState state = it->second;
            m_pointers.erase(it);
            const glm::vec2 delta = event.position - state.lastPosition;
            GameObject* hit = event.phase == PointerPhase::Up ? RaycastTopmost(event.position) : nullptr;
            PointerEventData data{event.pointerId, event.position,      delta, state.pressPosition, state.press,
                                  state.drag,      Ref<GameObject>(hit)};
            Deliver<PointerUpHandler>(state.press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
            if (event.phase == PointerPhase::Up && state.click.Get() &&
                FindHandler<PointerClickHandler>(hit) == state.click.Get())
                Deliver<PointerClickHandler>(state.click, [&](PointerClickHandler& h) { h.OnPointerClick(data); });
            break;
        }
    }
}

ENGINE_SYSTEM(EventSystem, EVENT_SYSTEM_ORDER);

} // namespace engine
