#pragma once
// Animator-state hooks of windows: on entering their state they find the window on the
// animator's object and report the open end, the hide end, or the empty state.
#include "engine/anim/Animator.h"
#include "engine/core/Ref.h"
#include "ui/UIWindowEntity.h"

class OnUIOpen : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator) override;
    engine::Ref<UIWindowEntity> baseWnd;
};

class OnUIClose : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator) override;
    engine::Ref<UIWindowEntity> baseWnd;
};

class OnUIEmpty : public engine::StateBehaviour {
public:
    void OnStateEnter(engine::Animator& animator) override;
    engine::Ref<UIWindowEntity> baseWnd;
};
