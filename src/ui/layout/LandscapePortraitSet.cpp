/*
 * Fits a canvas scaler to the screen's orientation. SetCanvasScaler first runs SetUp, which
 * samples the orientation and finds or adds the scaler, then UpdateResolution, which needs both
 * results. The setters store their value and pass it on only where it applies now. The orientation
 * is sampled in SetUp, so after a rotation the resolution stays as it was until SetCanvasScaler
 * runs again.
 */
#include "ui/layout/LandscapePortraitSet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"

ENGINE_REFLECT(LandscapePortraitSet) {
    Field("landscapeResolution", &LandscapePortraitSet::landscapeResolution);
    Field("portraitResolution", &LandscapePortraitSet::portraitResolution);
    Field("scaleMode", &LandscapePortraitSet::scaleMode);
    Field("matchMode", &LandscapePortraitSet::matchMode);
    Field("matchWidthOrHeight", &LandscapePortraitSet::matchWidthOrHeight);
    Field("canvasScaler", &LandscapePortraitSet::canvasScaler);
    Field("isLandscape", &LandscapePortraitSet::isLandscape);
    Method("SetCanvasScaler", &LandscapePortraitSet::SetCanvasScaler);
}

void LandscapePortraitSet::Start() { SetCanvasScaler(); }

void LandscapePortraitSet::SetCanvasScaler() {
    SetUp();
    UpdateResolution();
}

void LandscapePortraitSet::SetUp() {
    isLandscape = engine::Screen::Width() > engine::Screen::Height();
    engine::GameObject* go = GetGameObject();
    engine::CanvasScaler* scaler = go->GetComponent<engine::CanvasScaler>();
    // A scaler on this object wins, then one beside a canvas found above; a new one is added here
    // only when both searches fail.
    if (!scaler)
        if (auto* canvas = go->FindComponentAbove<engine::Canvas>())
            scaler = canvas->GetGameObject()->GetComponent<engine::CanvasScaler>();
    if (!scaler) {
        scaler = go->AddComponent<engine::CanvasScaler>();
        engine::Log::Info("已添加CanvasScaler组件: " + go->Name());
    }
    canvasScaler = scaler;
    scaler->uiScaleMode = scaleMode;
    scaler->screenMatchMode = matchMode;
    scaler->matchWidthOrHeight = matchWidthOrHeight;
}

void LandscapePortraitSet::UpdateResolution() {
    // No scaler is known before SetUp, so a setter called that early just stores its value and
    // Start applies it.
    if (auto* scaler = canvasScaler.Get())
        scaler->referenceResolution = isLandscape ? landscapeResolution : portraitResolution;
}

void LandscapePortraitSet::SetLandscapeResolution(glm::vec2 resolution) {
    landscapeResolution = resolution;
    if (isLandscape) UpdateResolution();
}

void LandscapePortraitSet::SetPortraitResolution(glm::vec2 resolution) {
    portraitResolution = resolution;
    // On a 1920 by 1080 screen a new portrait size is kept for a later set-up and the scaler stays
    // untouched.
    if (!isLandscape) UpdateResolution();
}

void LandscapePortraitSet::SetMatchMode(ScreenMatchMode mode, float matchValue) {
    matchMode = mode;
    matchWidthOrHeight = matchValue;
    if (auto* scaler = canvasScaler.Get()) {
        scaler->screenMatchMode = matchMode;
        scaler->matchWidthOrHeight = matchWidthOrHeight;
    }
}
