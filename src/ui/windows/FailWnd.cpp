/*
 * Binds the four buttons once, then on each showing sets the state of the video button, the coin
 * price text and the treasure window. The paid and the video revive both end in ReviveCallback,
 * which is static and works on the current world, not on a window instance. Retry and menu leave
 * through the shared flow functions. The showing counter links the two halves of a video revive:
 * OnShow raises it, and the reply is checked against the value held when the button was tapped.
 */
#include "ui/windows/FailWnd.h"

#include "ads/AdMgr.h"
#include "ads/TreasureWnd.h"
#include "economy/CurrencyMgr.h"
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
    Field("btn_ReviveCoin", &FailWnd::btn_ReviveCoin);
    Field("btn_Menu", &FailWnd::btn_Menu);
    Field("reviveCoinLabel", &FailWnd::reviveCoinLabel);
    Field("reviveCoinPrice", &FailWnd::reviveCoinPrice);
    Field("reviveCoinFormat", &FailWnd::reviveCoinFormat);
    Method("OnBtnRetryClick", &FailWnd::OnBtnRetryClick);
    Method("OnBtnReviveClick", &FailWnd::OnBtnReviveClick);
    Method("OnBtnReviveCoinClick", &FailWnd::OnBtnReviveCoinClick);
    Method("OnBtnMenuClick", &FailWnd::OnBtnMenuClick);
}

void FailWnd::Awake() {
    OnInit();
    // OnInit runs on every Awake, but the handlers are added once: a second += would make one tap
    // act twice.
    if (bound) return;
    bound = true;
    if (engine::Button* b = btn_Retry.Get()) b->onClick += engine::MakeDelegate<&FailWnd::OnBtnRetryClick>(this);
    if (engine::Button* b = btn_Revive.Get()) b->onClick += engine::MakeDelegate<&FailWnd::OnBtnReviveClick>(this);
    if (engine::Button* b = btn_ReviveCoin.Get())
        b->onClick += engine::MakeDelegate<&FailWnd::OnBtnReviveCoinClick>(this);
    if (engine::Button* b = btn_Menu.Get()) b->onClick += engine::MakeDelegate<&FailWnd::OnBtnMenuClick>(this);
}

void FailWnd::OnShow() {
    // Raised on every showing, so a video asked for in showing 1 no longer counts once the window
    // is open again as showing 2.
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
    ShowCoinPrice();
    OpenTreasureIfOffered();
}

void FailWnd::OnDisable() { TreasureWnd::Close(); }

void FailWnd::ShowCoinPrice() {
    engine::Text* label = reviveCoinLabel.Get();
    if (!label) return;
    std::string text = reviveCoinFormat;
    // Only the first "{0}" is replaced, so the defaults give "300金币复活"; a format without it is
    // shown as it stands.
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(reviveCoinPrice));
    label->SetText(text);
}

void FailWnd::OnBtnRetryClick() {
    // The window closes inside the start callback, so it stays up if StartLevel refuses. The false
    // makes a retry cost no stamina.
    StartLevel(CurrentLevelScene(), [] { UIMgr::CloseWnd<FailWnd>(); }, false);
}

void FailWnd::OnBtnReviveClick() {
    // One callback object for every revive, made on first use.
    static const std::function<void()> revive = &FailWnd::ReviveCallback;
    // The reply counts only while this showing of the window is up.
    engine::Ref<FailWnd> self(this);
    const uint64_t mine = showing;
    // Captures a Ref and a copy of the counter instead of this, because the reply may come after
    // the window has gone; a null Ref, a hidden window or a later showing all give false.
    auto stillUp = [self, mine] {
        const FailWnd* w = self.Get();
        return w && w->Visible() && w->showing == mine;
    };
    if (auto* ads = Varn::AdFrame::AdMgr::Instance()) ads->ShowReward(revive, stillUp);
}

void FailWnd::OnBtnReviveCoinClick() {
    if (CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Coin, reviveCoinPrice, true)) ReviveCallback();
}

void FailWnd::OnBtnMenuClick() { CloseAndReturnToMenu<FailWnd>(); }

void FailWnd::ReviveCallback() {
    engine::World& world = engine::World::Current();
    engine::GameObject* player = world.FindTagged("Player");
    // Both lookups come before any change, so without a player or its controller the window stays
    // up and the chasers are left alone.
    if (!player) return;
    auto* controller = player->GetComponent<PlayerController>();
    if (!controller) return;
    controller->Revive();
    UIMgr::CloseWnd<FailWnd>();
    for (EnemyController* enemy : world.FindAllComponents<EnemyController>()) enemy->Revive();
}
