/*
 * Fills one reusable dialog from a message, shows it and fades it out again. ShowWnd copies the
 * callbacks and settings, activates the object and takes or drops the level pause; a button press
 * or the timer then leads to CloseWnd, which starts the fade unless closing is disabled. Closing
 * ends in deactivation, where OnDisable gives the pause back. The next ShowWnd overwrites the
 * per-message state, since one dialog serves many messages.
 */
#include "ui/hud/HUDWnd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/content/SceneManager.h"
#include "foundation/ScenarioEnum.h"
#include "ui/hud/LevelPause.h"

#include <string>

namespace {

void SetLabel(engine::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

// Only a level is paused by a dialog; the menu and the start screens run under theirs.
bool InLevel() {
    const int scene = engine::SceneManager::ActiveSceneIndex();
    // Both ends count as levels; the test relies on scene indices matching the ScenarioEnum
    // values, with the levels in one unbroken run.
    return scene >= static_cast<int>(ScenarioEnum::Level1) && scene <= static_cast<int>(ScenarioEnum::level8);
}

void ShowObjectOf(engine::Component* c, bool show) {
    if (c) c->GetGameObject()->SetActive(show);
}

} // namespace

engine::AlphaGroup* HUDWnd::ThisGroup() {
    if (!thisGroup.Get()) thisGroup = GetComponent<engine::AlphaGroup>();
    return thisGroup.Get();
}

void HUDWnd::Awake() {
    thisCanvas = GetComponent<engine::Canvas>();
    thisGroup = GetComponent<engine::AlphaGroup>();
    if (engine::Button* b = closeBtn.Get()) b->onClick += engine::MakeDelegate<&HUDWnd::CloseWnd>(this);
    if (engine::Button* b = confirmBtn.Get()) b->onClick += engine::MakeDelegate<&HUDWnd::OnConfirm>(this);
    if (engine::Button* b = cancleBtn.Get()) b->onClick += engine::MakeDelegate<&HUDWnd::OnCancel>(this);
}

void HUDWnd::OnConfirm() {
    // With closing disabled this does nothing, yet the confirm action below still runs.
    CloseWnd();
    if (confirmAction) confirmAction();
}

void HUDWnd::OnCancel() {
    CloseWnd();
    if (cancelAction) cancelAction();
}

void HUDWnd::ShowWnd(const HUDMessage& _hudMessage) {
    SetLabel(titleText.Get(), _hudMessage.Title);
    SetLabel(contentText.Get(), _hudMessage.Content);
    SetLabel(confirmText.Get(), _hudMessage.ConfirmText);
    SetLabel(cancelText.Get(), _hudMessage.CancelText);
    ShowObjectOf(closeBtn.Get(), _hudMessage.BtnShow);
    ShowObjectOf(confirmBtn.Get(), _hudMessage.BtnShow);
    ShowObjectOf(cancleBtn.Get(), _hudMessage.BtnShow);
    if (engine::Button* b = closeBtn.Get()) b->SetInteractable(_hudMessage.CloseBtnEnable);
    ShowObjectOf(videoImg.Get(), _hudMessage.confirmVideo);

    showAction = _hudMessage.ShowAction;
    confirmAction = _hudMessage.ConfirmAction;
    cancelAction = _hudMessage.CancelAction;
    hideAction = _hudMessage.HideAction;
    scale = _hudMessage.Scale;
    closeEnable = _hudMessage.CloseEnable;

    // Last among its siblings, so it draws over the other dialogs.
    engine::Transform* self = GetTransform();
    self->MoveToLastAmongSiblings();
    // Small gives 1 x 0.5 = 0.5, Middle 1.0 and Big 1.5 as the local scale.
    self->SetLocalScale(glm::vec3(1.0f) * (static_cast<float>(scale) * 0.5f));
    // A reused dialog still carries the low opacity its last fade ended with.
    if (engine::AlphaGroup* group = ThisGroup()) group->alpha = 1.0f;

    GetGameObject()->SetActive(true);
    // The release matters on reuse: a dialog that held the pause and now shows a notice must let
    // time run, or its own hold would stop the 1.5 s close timer. Releasing without a hold does
    // nothing.
    if (_hudMessage.BtnShow && InLevel())
        LevelPause::Hold(PauseHolder());
    else
        LevelPause::Release(PauseHolder());
    if (showAction) showAction();
    if (!_hudMessage.BtnShow) Invoke("CloseWnd", 1.5f);
}

// The slot index tells live dialogs apart, so closing one does not drop the pause another still
// holds.
std::string HUDWnd::PauseHolder() const { return "HUDWnd#" + std::to_string(SlotIndex()); }

void HUDWnd::OnDisable() { LevelPause::Release(PauseHolder()); }

void HUDWnd::CloseWnd() {
    if (!closeEnable) return;
    StartRoutine(OnHideAnimation());
}

void HUDWnd::CloseWndImmediate() {
    if (hideAction) hideAction();
    GetGameObject()->SetActive(false);
}

engine::Routine HUDWnd::OnHideAnimation() {
    if (!ThisGroup()) {
        GetGameObject()->SetActive(false);
        co_return;
    }
    isFading = true;
    while (isFading) {
        // Re-fetched every frame: the group may be removed while the dialog fades.
        engine::AlphaGroup* group = ThisGroup();
        if (!group) break;
        // At the default speed a frame takes off 5 x 0.01 = 0.05, so going from 1.0 to 0.1 needs
        // about 18 frames. Counting frames rather than game time lets the fade run while the level
        // is paused.
        group->alpha -= fadeSpeed * 0.01f;
        co_await engine::NextFrame();
        group = ThisGroup();
        if (!group || group->alpha <= 0.1f) {
            if (hideAction) hideAction();
            isFading = false;
        }
    }
    // Another fade of this dialog may still be running; deactivate once none is.
    if (isFading) co_await engine::WaitUntil([this] { return !isFading; });
    GetGameObject()->SetActive(false);
}

ENGINE_REFLECT(HUDWnd) {
    Field("fadeSpeed", &HUDWnd::fadeSpeed);
    Field("thisGroup", &HUDWnd::thisGroup);
    Field("thisCanvas", &HUDWnd::thisCanvas);
    Field("isFading", &HUDWnd::isFading);
    Field("titleText", &HUDWnd::titleText);
    Field("contentText", &HUDWnd::contentText);
    Field("confirmText", &HUDWnd::confirmText);
    Field("cancelText", &HUDWnd::cancelText);
    Field("closeBtn", &HUDWnd::closeBtn);
    Field("confirmBtn", &HUDWnd::confirmBtn);
    Field("cancleBtn", &HUDWnd::cancleBtn);
    Field("videoImg", &HUDWnd::videoImg);
    Field("scale", &HUDWnd::scale);
    Field("closeEnable", &HUDWnd::closeEnable);
    // ShowWnd passes this same string to Invoke, so the two must be renamed together.
    Method("CloseWnd", &HUDWnd::CloseWnd);
    Method("CloseWndImmediate", &HUDWnd::CloseWndImmediate);
}
