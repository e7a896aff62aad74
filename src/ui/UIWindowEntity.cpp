/*
 * Runs a window through showing and hiding. OnShow activates the object, starts blocking taps and
 * plays the open animation; OnHide releases taps and plays the closing one. With an animator the
 * object stays active until OnHideFinish is called from the animator's state hook, and without one
 * it is switched off at once. The visible flag decides whether SetVisible touches the object at
 * all.
 */
#include "ui/UIWindowEntity.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/AlphaGroup.h"
#include "foundation/GameLog.h"
#include "ui/UIGroupEntity.h"

ENGINE_REFLECT(UIWindowEntity) {
    Field("anim", &UIWindowEntity::anim);
    Field("currentGroup", &UIWindowEntity::currentGroup);
    Field("operable", &UIWindowEntity::operable);
    Field("visible", &UIWindowEntity::visible);
}

void UIWindowEntity::OnInit() {
    // An animator that is already assigned is kept; the lookup only fills a gap.
    if (!anim) anim = GetComponent<engine::Animator>();
    // SetVisible compares against this flag, so it must start out matching the object's real
    // state.
    visible = GetGameObject()->ActiveSelf();
}

void UIWindowEntity::OnShow() {
    // The object is activated before its animation is started.
    SetVisible(true);
    BlockTaps(true);
    OnOpenAnimation();
}

void UIWindowEntity::BlockTaps(bool block) {
    if (auto* group = GetComponent<engine::AlphaGroup>()) group->blocksPointer = block;
}

void UIWindowEntity::OnOpenAnimation() {
    if (engine::Animator* a = anim.Get()) {
        // OnEnterEmpty may have disabled the animator, so it is enabled before playing.
        a->SetEnabled(true);
        a->Play("OnShow");
        SetVisible(true);
    }
}

void UIWindowEntity::OnOpenFinish() { GameLog::Log(GetType().name + "打开界面动画结束"); }

void UIWindowEntity::OnHide() { OnHideAnimation(); }

void UIWindowEntity::OnHideAnimation() {
    // A window that is going away lets taps through at once; its fade-out is only a picture.
    BlockTaps(false);
    if (engine::Animator* a = anim.Get()) {
        a->SetEnabled(true);
        a->Play("OnHide");
    } else {
        SetVisible(false);
    }
}

// Stops the animator in the idle state; the next show or hide turns it on again.
void UIWindowEntity::OnEnterEmpty() {
    if (engine::Animator* a = anim.Get()) a->SetEnabled(false);
}

void UIWindowEntity::OnHideFinish() { SetVisible(false); }

void UIWindowEntity::SetVisible(bool value) {
    if (visible == value) return;
    // Set before SetActive: activation can lead through OnEnable to OnShow and back here, and the
    // early return then ends the loop. During destruction only the flag changes.
    visible = value;
    if (engine::GameObject* go = GetGameObject(); go && !go->IsDestroying()) go->SetActive(value);
}

const std::string& UIWindowEntity::WindowName() const { return GetGameObject()->Name(); }
void UIWindowEntity::SetWindowName(const std::string& name) { GetGameObject()->SetName(name); }
UIGroupEntity* UIWindowEntity::CurrentGroup() const { return currentGroup.Get(); }
void UIWindowEntity::SetCurrentGroup(UIGroupEntity* group) { currentGroup = group; }

void UIWindowEntity::AnimReset() {
    if (anim) {
        GameLog::Log(GetType().name + "_Anim_已经初始化");
        return;
    }
    engine::Animator* a = GetComponent<engine::Animator>();
    // Reuses an animator already on the object before adding a new one.
    if (!a) a = GetGameObject()->AddComponent<engine::Animator>();
    anim = a;
}
