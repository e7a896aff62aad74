/*
 * Passes animator progress on to the window: entering a state calls OnOpenFinish, OnHideFinish or
 * OnEnterEmpty on it. Without the close hook, an animated window would stay active after hiding.
 */
#include "ui/WindowHooks.h"

#include "engine/core/GameObject.h"

ENGINE_STATE_BEHAVIOUR(OnUIOpen, "OnUIOpen");
ENGINE_STATE_BEHAVIOUR(OnUIClose, "OnUIClose");
ENGINE_STATE_BEHAVIOUR(OnUIEmpty, "OnUIEmpty");

void OnUIOpen::OnStateEnter(engine::Animator& animator) {
    // Looked up on each entry; an animator whose object has no window is ignored.
    baseWnd = animator.GetGameObject()->GetComponent<UIWindowEntity>();
    if (UIWindowEntity* w = baseWnd.Get()) w->OnOpenFinish();
}

void OnUIClose::OnStateEnter(engine::Animator& animator) {
    baseWnd = animator.GetGameObject()->GetComponent<UIWindowEntity>();
    if (UIWindowEntity* w = baseWnd.Get()) w->OnHideFinish();
}

void OnUIEmpty::OnStateEnter(engine::Animator& animator) {
    baseWnd = animator.GetGameObject()->GetComponent<UIWindowEntity>();
    if (UIWindowEntity* w = baseWnd.Get()) w->OnEnterEmpty();
}
