/*
 * Turns pointer events into clicks, with Click as the one path for both taps and calls from code.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/AlphaGroup.h"

ENGINE_REFLECT(engine::Button) {
    Field("interactable", &engine::Button::interactable);
    Field("onClickCalls", &engine::Button::onClickCalls);
}

namespace engine {

bool Button::IsInteractable() const {
    return interactable && IsLive() && AlphaGroup::AllowsInteraction(*GetGameObject());
}

Event<Button&>& Button::AnyClicked() {
    static Event<Button&> event;
    return event;
}

bool Button::Click() {
    // Checked again at the click itself, so a button disabled between press and release does not
    // fire.
    if (!IsInteractable()) return false;
    onClick.Raise();
    onClickCalls.Invoke();
    AnyClicked().Raise(*this);
    return true;
}

// A press on a button that cannot be used does not show as pressed.
void Button::OnPointerDown(const PointerEventData&) { m_pressed = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { m_pressed = false; }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

} // namespace engine
