/*
 * Runs the button's cool-down on the single number cryCdTimer. Above zero clicks are refused; at
 * zero or more Update counts down and redraws; below zero Update hides the mask and label. An
 * accepted onButtonCry raises the event and refills the timer.
 */
#include "controls/CryBtn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"

#include <cstdio>

ENGINE_REFLECT(CryBtn) {
    Field("button", &CryBtn::button);
    Field("cryCdTimer", &CryBtn::cryCdTimer);
    Field("cryCdTime", &CryBtn::cryCdTime);
    Field("cdMaskImg", &CryBtn::cdMaskImg);
    Field("cdText", &CryBtn::cdText);
    Method("onButtonCry", &CryBtn::onButtonCry);
}

namespace {

std::string OneDecimal(float seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", seconds);
    return buf;
}

void Show(engine::Component* c, bool visible) {
    if (c) c->GetGameObject()->SetActive(visible);
}

} // namespace

void CryBtn::Start() {
    // Replaces whatever button the content assigned with the one on this object.
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) b->onClick += engine::MakeDelegate<&CryBtn::onButtonCry>(this);
}

void CryBtn::onButtonCry() {
    if (cryCdTimer > 0.0f) return;
    OnCryBtnPressed.Raise();
    Show(cdMaskImg.Get(), true);
    Show(cdText.Get(), true);
    cryCdTimer = cryCdTime;
}

void CryBtn::Update() {
    // Zero counts as running here, so a fresh button takes one step below zero before the other
    // branch hides a mask or label left visible in the content.
    if (cryCdTimer >= 0.0f) {
        cryCdTimer -= engine::Time::DeltaTime();
        if (engine::Image* mask = cdMaskImg.Get())
            mask->SetFillAmount(cryCdTime > 0.0f ? cryCdTimer / cryCdTime : 0.0f);
        if (engine::Text* text = cdText.Get()) text->SetText(OneDecimal(cryCdTimer));
    } else {
        Show(cdMaskImg.Get(), false);
        Show(cdText.Get(), false);
    }
}
