#pragma once
// CurrencyAddBtn: the "+" next to a balance. A tap opens a dialog offering a rewarded video
// for a fixed amount of that currency (1000 coins, 1 stamina, 100 diamonds); confirming asks
// the ad facade for the video, and a video watched to the end adds exactly that amount.
#include "economy/CurrencyType.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class CurrencyAddBtn : public engine::Component {
    ENGINE_TYPE(CurrencyAddBtn, ::engine::Component)
public:
    static constexpr int COIN_OFFER = 1000;
    static constexpr int POWER_OFFER = 1;
    static constexpr int DIAMOND_OFFER = 100;

    // Takes the button of this object and binds OnClick to it.
    void Start() override;
    // Opens the offer of `type`.
    void OnClick();
    void RewardCoin();
    void RewardPower();
    void RewardDiamond();

    engine::Ref<engine::Button> button;
    // Which balance (content field "currencyType": "type" names the component).
    CurrencyType type = CurrencyType::Coin;

private:
    void Offer(CurrencyType currency, int amount, const char* content);
};
