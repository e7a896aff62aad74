/*
 * Turns a tap into a confirm dialog and then into a balance change. OnClick picks the currency,
 * Offer builds the dialog, its confirm action requests the video, and the reward callback adds the
 * amount through CurrencyMgr. The callbacks hold copies of the currency and the amount instead of
 * this component, so they still work if it is destroyed while the video runs.
 */
#include "economy/CurrencyAddBtn.h"

#include "ads/AdMgr.h"
#include "economy/CurrencyMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "ui/hud/HUDMgr.h"

ENGINE_REFLECT(CurrencyAddBtn) {
    Field("button", &CurrencyAddBtn::button);
    Field("currencyType", &CurrencyAddBtn::type); // "type" names the component in content files
    Method("OnClick", &CurrencyAddBtn::OnClick);
}

void CurrencyAddBtn::Start() {
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.Get()) b->onClick += engine::MakeDelegate<&CurrencyAddBtn::OnClick>(this);
}

void CurrencyAddBtn::OnClick() {
    switch (type) {
        case CurrencyType::Coin:
            RewardCoin();
            break;
        case CurrencyType::Power:
            RewardPower();
            break;
        case CurrencyType::Diamond:
            RewardDiamond();
            break;
    }
}

// The amounts in these texts are literals, so a change of an offer constant needs the same change
// in its text.
void CurrencyAddBtn::RewardCoin() { Offer(CurrencyType::Coin, COIN_OFFER, "是否观看视频?\n 获得1000金币"); }
void CurrencyAddBtn::RewardPower() { Offer(CurrencyType::Power, POWER_OFFER, "是否观看视频?\n 获得1体力"); }
void CurrencyAddBtn::RewardDiamond() { Offer(CurrencyType::Diamond, DIAMOND_OFFER, "是否观看视频?\n 获得100钻石"); }

void CurrencyAddBtn::Offer(CurrencyType currency, int amount, const char* content) {
    HUDMessage message("观看视频", content);
    message.BtnShow = true;
    // The dialog promises the amount for a video: a video watched to the end grants it.
    message.ConfirmAction = [currency, amount] {
        Varn::AdFrame::AdMgr::Instance()->ShowReward(
            [currency, amount] { CurrencyMgr::AddResource(currency, amount); });
    };
    HUDMgr::ShowHUD(message);
}
