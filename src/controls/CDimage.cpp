/*
 * Keeps one cool-down in _cdTimer, with statCD marking that it runs. OnCryStick sets both and
 * shows the label; Update drains the timer, redraws image and label from the same fraction, and
 * clears statCD once that fraction is zero.
 */
#include "controls/CDimage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "foundation/audio/AudioManager.h"

#include <cstdio>

ENGINE_REFLECT(CDimage) {
    Field("cdInterval", &CDimage::cdInterval);
    Field("cdText", &CDimage::cdText);
    Field("statCD", &CDimage::statCD);
    Field("_cdTimer", &CDimage::_cdTimer);
    Field("_currentCD", &CDimage::_currentCD);
    Method("OnCryStick", &CDimage::OnCryStick);
}

void CDimage::Awake() { _image = GetComponent<engine::Image>(); }

void CDimage::OnCryStick() {
    if (statCD) return;
    if (engine::Image* image = _image.Get()) image->SetFillAmount(1.0f);
    _cdTimer = cdInterval;
    statCD = true;
    if (engine::Text* text = cdText.Get()) text->GetGameObject()->SetActive(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX("尖叫", 1.0f, 0.0f, 0.0f, false);
}

void CDimage::Update() {
    if (!statCD) return;
    _cdTimer -= engine::Time::DeltaTime();
    engine::Image* image = _image.Get();
    // A cdInterval of zero or less gives fraction 0 instead of a division, which ends the
    // cool-down on its first Update when there is no image.
    float fill = cdInterval > 0.0f ? _cdTimer / cdInterval : 0.0f;
    if (image) {
        image->SetFillAmount(fill);
        fill = image->FillAmount();
    } else {
        // The timer usually steps past zero, so the fraction is clamped by hand here: -0.01
        // becomes 0, and the exact comparison that ends the run can match.
        fill = fill < 0.0f ? 0.0f : fill > 1.0f ? 1.0f : fill;
    }
    _currentCD = fill * 3.0f;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", _currentCD);
    if (engine::Text* text = cdText.Get()) text->SetText(buf);
    if (fill == 0.0f) {
        statCD = false;
        if (engine::Text* text = cdText.Get()) text->GetGameObject()->SetActive(false);
    }
}
