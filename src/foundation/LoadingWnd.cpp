/*
 * Shows loading progress as a percentage and signals the scenario manager once the window has
 * opened.
 */
#include "foundation/LoadingWnd.h"

#include "engine/core/Reflect.h"
#include "foundation/ScenarioMgr.h"

ENGINE_REFLECT(LoadingWnd) { Field("progressBar", &LoadingWnd::progressBar); }

void LoadingWnd::Refresh(float progress) {
    engine::Text* label = progressBar.Get();
    if (progress > 1.0f || !label) return;
    // Fractions are cut off, so 0.456 shows 45, and from 0.98 on the label jumps to 100.
    const int shown = progress >= 0.98f ? 100 : static_cast<int>(progress * 100.0f);
    label->SetText(std::to_string(shown) + "%");
}

void LoadingWnd::Start() {
    if (engine::Text* label = progressBar.Get()) label->SetText("0%");
}

void LoadingWnd::OnOpenFinish() {
    UIWindowEntity::OnOpenFinish();
    ScenarioMgr::Instance()->StartLoadTargetScene = true;
}

void LoadingWnd::OnHideFinish() { SetVisible(false); }
