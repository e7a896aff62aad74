/*
 * Keeps the on/off state and its graphic in step, with clicks and code changes both passing
 * through SetIsOn.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/AlphaGroup.h"

ENGINE_REFLECT(engine::Toggle) {
    Field("isOn", &engine::Toggle::isOn);
    Field("interactable", &engine::Toggle::interactable);
    Field("graphic", &engine::Toggle::graphic);
    Field("onValueChangedCalls", &engine::Toggle::onValueChangedCalls);
}

namespace engine {

// A value stored straight into isOn does not touch the graphic, so it is applied once here.
void Toggle::Awake() { ShowGraphic(); }

bool Toggle::IsInteractable() const {
    return interactable && IsLive() && AlphaGroup::AllowsInteraction(*GetGameObject());
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    // State and graphic change before the listeners run, so a listener that reads IsOn() gets the
    // new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Raise(on);
    onValueChangedCalls.Invoke(Json(on));
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::ShowGraphic() {
    if (GameObject* g = graphic.Get()) g->SetActive(isOn);
}

} // namespace engine
