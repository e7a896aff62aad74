#include "ui/windows/FailWnd.h"

#include "ads/AdMgr.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "foundation/ScenarioMgr.h"
#include "gameplay/EnemyController.h"
#include "gameplay/PlayerController.h"
#include "ui/UIMgr.h"
#include "ui/windows/FlowActions.h"

ENGINE_REFLECT(FailWnd) {
    Field("btn_Retry", &FailWnd::btn_Retry);
    Field("btn_Revive", &FailWnd::btn_Revive);
    Method("OnBtnRetryClick", &FailWnd::OnBtnRetryClick);
    Method("OnBtnReviveClick", &FailWnd::OnBtnReviveClick);
}

void FailWnd::Awake() {
    OnInit();
    if (bound) return;
    bound = true;
    if (engine::Button* b = btn_Retry.Get()) b->onClick += engine::MakeDelegate<&FailWnd::OnBtnRetryClick>(this);
    if (engine::Button* b = btn_Revive.Get()) b->onClick += engine::MakeDelegate<&FailWnd::OnBtnReviveClick>(this);
}

void FailWnd::OnShow() {
    ++showing;
    // The video button says when no rewarded video can be had (its "Unavailable" label).
    if (engine::Button* b = btn_Revive.Get()) {
        auto* ads = Varn::AdFrame::AdMgr::Instance();
        const bool available = !ads || ads->CanShowReward();
        engine::Transform* t = b->GetTransform();
        if (engine::Transform* label = t->Find("Label")) label->GetGameObject()->SetActive(available);
        if (engine::Transform* label = t->Find("Unavailable")) label->GetGameObject()->SetActive(!available);
        b->SetInteractable(available);
    }
    SetVisible(true);
    BlockTaps(true);
    OnOpenAnimation();
    OpenTreasureIfOffered();
}

void FailWnd::OnBtnRetryClick() {
    UIMgr::CloseWnd<FailWnd>();
    ScenarioMgr::Instance()->RestartCurrentScenario();
}

void FailWnd::OnBtnReviveClick() {
    // One callback object for every revive, made on first use.
    static const std::function<void()> revive = &FailWnd::ReviveCallback;
    // The reply counts only while this showing of the window is up.
    engine::Ref<FailWnd> self(this);
    const uint64_t mine = showing;
    auto stillUp = [self, mine] {
        const FailWnd* w = self.Get();
        return w && w->Visible() && w->showing == mine;
    };
    if (auto* ads = Varn::AdFrame::AdMgr::Instance()) ads->ShowReward(revive, stillUp);
}

void FailWnd::ReviveCallback() {
    engine::World& world = engine::World::Current();
    engine::GameObject* player = world.FindTagged("Player");
    if (!player) return;
    auto* controller = player->GetComponent<PlayerController>();
    if (!controller) return;
    controller->Revive();
    UIMgr::CloseWnd<FailWnd>();
    for (EnemyController* enemy : world.FindAllComponents<EnemyController>()) enemy->Revive();
}
