#pragma once
// Switch: something the player targets with the interaction ray and operates with the
// interact button. It glows while targeted, plays "SwitchOn"/"SwitchOff" on its animator and
// runs content-bound callback lists. OneWay switches work once, TwoWay ones any number of
// times; while an on/off animation runs (at most 3 s) operation is refused.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"
#include "engine/core/Routine.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CallbackList.h"

#include <memory>
#include <string>

enum class SwitchMode { OneWay = 0, TwoWay = 1 };
ENGINE_ENUM_VALUES(SwitchMode, OneWay, TwoWay);

class Switch : public engine::Component {
    ENGINE_TYPE(Switch, ::engine::Component)
public:
    void Start() override;
    void OnDestroy() override;

    // Operates the switch (refused when OneWay and already operated, or while animating).
    virtual void Toggle();
    // Shows or ends the glow (needs a mesh renderer and a highlight material).
    void Highlight(bool highlight);
    // Back to off and not yet operated.
    void ResetSwitch();

    bool IsOn() const { return isOn; }
    bool HasTriggered() const { return hasTriggered; }
    bool IsAnimating() const { return isAnimating; }
    bool IsHighlighted() const { return isHighlighted; }

    SwitchMode switchMode = SwitchMode::OneWay;
    bool isOn = false;
    std::shared_ptr<engine::MaterialAsset> highlightMaterial;
    float glowIntensity = 1.0f; // value of "_GlowIntensity" on the glowing copy
    engine::CallbackList onSwitchOn;
    engine::CallbackList onSwitchOff;
    engine::CallbackList onSwitchStateChanged; // called with the new state

protected:
    engine::Routine WaitForAnimation(std::string state);

    bool hasTriggered = false;
    engine::Ref<engine::Animator> anim;
    bool isAnimating = false;
    std::shared_ptr<engine::Material> originalMaterial;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    bool isHighlighted = false;

private:
    std::shared_ptr<engine::Material> m_glowCopy;
};
