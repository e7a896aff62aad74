/*
 * Sets up a window group as its object wakes: registering with UIMgr runs OnInit, which collects
 * and registers the windows below it and then shows the group. Later shows and hides arrive
 * through UIMgr. The windows found stay in windowArr until the group's destruction unregisters
 * them.
 */
#include "ui/UIGroupEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "foundation/GameLog.h"
#include "ui/UIMgr.h"
#include "ui/UIWindowEntity.h"

ENGINE_REFLECT(UIGroupEntity) {
    Field("priority", &UIGroupEntity::priority);
    Field("windowArr", &UIGroupEntity::windowArr);
    Field("OpenWindowArr", &UIGroupEntity::OpenWindowArr);
    Field("CloseWindowArr", &UIGroupEntity::CloseWindowArr);
    Field("visible", &UIGroupEntity::visible);
}

void UIGroupEntity::Awake() {
    // Registration itself runs OnInit, so a refused copy is destroyed before it collects any
    // window.
    if (!UIMgr::TryRegisterGroup(this)) {
        engine::World::Current().Destroy(GetGameObject());
        return;
    }
    if (auto* canvas = GetComponent<engine::Canvas>()) {
        canvas->SetOverrideSorting(true);
        // Priority() is virtual, so an override wins over the stored field; a priority of 3 gives
        // order 300.
        canvas->SetSortingOrder(Priority() * 100);
    } else {
        GameLog::LogError(GetType().name + " has no canvas on '" + GetGameObject()->Path() + "'");
    }
    engine::World::Current().KeepAcrossSceneLoads(GetGameObject());
}

void UIGroupEntity::OnInit() {
    windowArr.clear();
    for (UIWindowEntity* w : GetGameObject()->FindComponentsBelow<UIWindowEntity>(true)) windowArr.emplace_back(w);
    for (const auto& ref : windowArr) {
        UIWindowEntity* w = ref.Get();
        if (!w) continue;
        // Registration runs the window's OnInit, which copies the object's active state into its
        // flag. SetVisible(false) relies on that, as it does nothing when the flag is already
        // false.
        UIMgr::TryRegisterWindow(w);
        w->SetCurrentGroup(this);
        w->SetVisible(false);
    }
    OnShow();
}

void UIGroupEntity::OnShow() {
    SetVisible(true);
    if (OpenWindowArr.empty()) return;
    for (const auto& ref : OpenWindowArr)
        if (UIWindowEntity* w = ref.Get()) w->OnShow();
    if (CloseWindowArr.empty()) return;
    // Closing comes second, so a window in both lists ends with OnHide.
    for (const auto& ref : CloseWindowArr)
        if (UIWindowEntity* w = ref.Get()) w->OnHide();
}

// Switches the windows off directly, bypassing their OnHide, so no hide animation is started.
void UIGroupEntity::OnHide() {
    SetVisible(false);
    for (const auto& ref : windowArr)
        if (UIWindowEntity* w = ref.Get()) w->SetVisible(false);
}

void UIGroupEntity::OnDestroy() {
    for (const auto& ref : windowArr)
        if (UIWindowEntity* w = ref.Get()) UIMgr::UnRegisterWindow(w);
}

void UIGroupEntity::SetVisible(bool value) {
    visible = value;
    GetGameObject()->SetActive(value);
}
