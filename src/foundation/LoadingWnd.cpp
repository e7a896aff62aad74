/*
 * Shows the progress of a scene switch and tracks which loading windows are enabled: OnEnable
 * lists a window, OnDisable or the destructor takes it off, and AnyUp scans just that list. The
 * end of the open animation raises the flag that ScenarioMgr polls before it loads the scene.
 */
#include "foundation/LoadingWnd.h"

#include "engine/core/Reflect.h"
#include "foundation/ScenarioMgr.h"
#include "foundation/ScenarioEnum.h"

#include <algorithm>

ENGINE_REFLECT(LoadingWnd) {
    Field("progressBar", &LoadingWnd::progressBar);
    Field("levelLabel", &LoadingWnd::levelLabel);
}

std::vector<LoadingWnd*>& LoadingWnd::Live() {
    static std::vector<LoadingWnd*> live; // main thread only
    return live;
}

// Without this, a window destroyed while still listed would leave a dangling pointer for AnyUp to
// follow.
LoadingWnd::~LoadingWnd() { Unlist(); }

void LoadingWnd::OnEnable() {
    if (!listed) {
        Live().push_back(this);
        listed = true;
    }
    UIWindowEntity::OnEnable();
}

void LoadingWnd::OnDisable() {
    Unlist();
    UIWindowEntity::OnDisable();
}

void LoadingWnd::Unlist() {
    if (!listed) return;
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    listed = false;
}

bool LoadingWnd::AnyUp() {
    for (const LoadingWnd* w : Live())
        if (!w->IsDestroying() && w->Visible()) return true;
    return false;
}

void LoadingWnd::ShowTarget(int scene) {
    engine::Text* label = levelLabel.Get();
    if (!label) return;
    const int level = LevelOfScene(scene);
    label->SetText(level ? "第 " + std::to_string(level) + " 关 · " + LevelName(level) : std::string());
}

void LoadingWnd::Refresh(float progress) {
    engine::Text* label = progressBar.Get();
    if (progress > 1.0f || !label) return;
    // Truncates, so 0.456 shows 45%. From 0.98 on it shows 100%, because the frame steps can jump
    // past 1.0 and larger values are ignored.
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
