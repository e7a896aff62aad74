#pragma once
// Toggle: an on/off widget; a click flips it (when interactable) and reports the new value.
// Its `graphic` object (the check mark) is shown while it is on.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/CallbackList.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Toggle : public Component, public PointerClickHandler {
    ENGINE_TYPE(Toggle, ::engine::Component)
public:
    bool IsOn() const { return isOn; }
    // Sets the value; listeners hear it only when it changed.
    void SetIsOn(bool on);
    // Sets the value without telling anyone.
    void SetIsOnWithoutNotify(bool on);
    // Clickable now: interactable, enabled, active, and no AlphaGroup above forbids it.
    bool IsInteractable() const;

    void Awake() override;
    void OnPointerClick(const PointerEventData& eventData) override;

    // Code listeners, called with the new value.
    Event<bool> onValueChanged;

    bool isOn = false;
    bool interactable = true;
    Ref<GameObject> graphic;
    CallbackList onValueChangedCalls;

private:
    void ShowGraphic();
};

} // namespace engine
