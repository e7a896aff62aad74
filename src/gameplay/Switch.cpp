/*
 * Keeps an on/off state in step with callbacks, an animator state and a material swap. Start
 * fetches the animator and renderer that the other methods use. Toggle flips the state and locks
 * the switch through isAnimating; the WaitForAnimation routine releases that lock. Highlight works
 * independently of the on/off state.
 */
#include "gameplay/Switch.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"

ENGINE_REFLECT(Switch) {
    Field("switchMode", &Switch::switchMode);
    Field("isOn", &Switch::isOn);
    Field("highlightMaterial", &Switch::highlightMaterial);
    Field("glowIntensity", &Switch::glowIntensity);
    Field("hasTriggered", &Switch::hasTriggered);
    Field("isAnimating", &Switch::isAnimating);
    Field("isHighlighted", &Switch::isHighlighted);
    Field("onSwitchOn", &Switch::onSwitchOn);
    Field("onSwitchOff", &Switch::onSwitchOff);
    Field("onSwitchStateChanged", &Switch::onSwitchStateChanged);
    Method("Toggle", &Switch::Toggle);
    Method("ResetSwitch", &Switch::ResetSwitch);
}

void Switch::Start() {
    anim = GetComponent<engine::Animator>();
    if (!anim) anim = GetGameObject()->AddComponent<engine::Animator>();
    meshRenderer = GetComponent<engine::MeshRenderer>();
    if (engine::MeshRenderer* r = meshRenderer.Get()) originalMaterial = r->CommonMaterial();
    // A switch that begins on runs its on callbacks here, but neither onSwitchStateChanged nor the
    // lock, and hasTriggered stays as it was.
    if (isOn) {
        onSwitchOn.Invoke();
        if (engine::Animator* a = anim.Get()) a->Play("SwitchOn");
    }
}

void Switch::OnDestroy() { m_glowCopy.reset(); }

void Switch::Toggle() {
    if ((switchMode == SwitchMode::OneWay && hasTriggered) || isAnimating) return;
    const bool wasOn = isOn;
    hasTriggered = true;
    isOn = !isOn;
    // Locked before any callback runs, so a callback that calls Toggle again is refused.
    isAnimating = true;
    std::string state;
    if (wasOn) {
        onSwitchOff.Invoke();
        state = "SwitchOff";
    } else {
        onSwitchOn.Invoke();
        state = "SwitchOn";
    }
    if (engine::Animator* a = anim.Get()) a->Play(state);
    // A switch on an inactive object cannot wait for its animation; it must not stay locked.
    if (StartRoutine(WaitForAnimation(state)) == 0) isAnimating = false;
    onSwitchStateChanged.Invoke(engine::Json(isOn));
}

engine::Routine Switch::WaitForAnimation(std::string state) {
    float timer = 0.0f;
    for (;;) {
        engine::Animator* a = anim.Get();
        // Ends when the animator is gone, has left the state, or 3 seconds have passed, so a state
        // that never exits cannot hold the lock.
        if (!a || !a->IsInState(state) || timer >= 3.0f) break;
        co_await engine::NextFrame();
        timer += engine::Time::DeltaTime();
    }
    isAnimating = false;
}

void Switch::Highlight(bool highlight) {
    engine::MeshRenderer* renderer = meshRenderer.Get();
    // Returns before isHighlighted changes, so the flag keeps matching the material shown.
    if (highlight == isHighlighted || !renderer || !highlightMaterial) return;
    isHighlighted = highlight;
    if (highlight) {
        // The glow is set on a private copy, leaving the shared highlight asset unchanged.
        m_glowCopy = std::make_shared<engine::Material>(*highlightMaterial->Get());
        m_glowCopy->SetFloat(engine::Material::GLOW_INTENSITY, glowIntensity);
        renderer->SetCommonMaterial(m_glowCopy);
    } else {
        renderer->SetCommonMaterial(originalMaterial);
        m_glowCopy.reset();
    }
}

// Runs no callbacks; only the flags and the animation go back.
void Switch::ResetSwitch() {
    isOn = false;
    hasTriggered = false;
    isAnimating = false;
    if (engine::Animator* a = anim.Get()) a->Play("SwitchOff");
}
