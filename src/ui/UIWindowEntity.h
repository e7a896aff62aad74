#pragma once
// Base of every window: shown and hidden through its animator's "OnShow" and "OnHide"
// states (the hooks OnUIOpen / OnUIClose / OnUIEmpty report back), or at once without one.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"

#include <string>

class UIGroupEntity;

class UIWindowEntity : public engine::Component {
    ENGINE_TYPE(UIWindowEntity, ::engine::Component)
public:
    void Awake() override { OnInit(); }
    void OnEnable() override { OnShow(); }

    virtual void OnInit();
    virtual void OnRecycle() {}
    virtual void OnShow();
    virtual void OnOpenAnimation();
    virtual void OnOpenFinish();
    virtual void OnHide();
    virtual void OnHideAnimation();
    virtual void OnEnterEmpty();
    virtual void OnHideFinish();
    // Reserved hooks: the manager never calls them.
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnCoverd() {}
    virtual void OnUncoverd() {}
    virtual void OnFocus() {}
    virtual void OnDefocus() {}
    virtual void OnDeepChange(int _uiGroupDeep, int _depthInUIGroup) {}
    virtual void OnUpdate() {}

    // The window's record of whether its object is active.
    bool Visible() const { return visible; }
    // Activates or deactivates the object when the value changes.
    void SetVisible(bool value);
    const std::string& WindowName() const;
    void SetWindowName(const std::string& name);
    UIGroupEntity* CurrentGroup() const;
    void SetCurrentGroup(UIGroupEntity* group);
    bool Operable() const { return operable; }
    void SetOperable(bool value) { operable = value; }
    engine::Animator* Anim() const { return anim.Get(); }
    // A window with an alpha group takes taps from its show until its hide begins.
    void BlockTaps(bool block);

    // Editor set-up: adds an animator when there is none.
    void AnimReset();
    void HM_Reset() { AnimReset(); }

protected:
    engine::Ref<engine::Animator> anim;
    engine::Ref<UIGroupEntity> currentGroup;
    bool operable = false;
    bool visible = false;
};
