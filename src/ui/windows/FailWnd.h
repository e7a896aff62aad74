#pragma once
// The fail window, opened when a chaser catches the player. Four ways on: watch a rewarded
// video to revive where the player fell, pay coins to revive there (reviveCoinPrice, shown on
// the button; a short balance offers coins for a video through the currency manager's dialog
// and leaves the window up), retry the level, or go back to the menu.
#include "engine/core/Ref.h"

#include <cstdint>
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/UIWindowEntity.h"

#include <string>

class FailWnd : public UIWindowEntity {
    ENGINE_TYPE(FailWnd, UIWindowEntity)
public:
    // Initialises the window, then binds the buttons (empty fields are skipped).
    void Awake() override;
    void OnShow() override;
    // The treasure window opened with this window goes with it (however the window is hidden).
    void OnDisable() override;
    void OnBtnRetryClick();
    // The video button: a rewarded video whose reward is the revive.
    void OnBtnReviveClick();
    // The coin button: reviveCoinPrice coins for the revive, through
    // CurrencyMgr::TryConsumeResourceHasTip (its "金币不足" dialog when short).
    void OnBtnReviveCoinClick();
    void OnBtnMenuClick();
    // The revive reward: the player comes back, this window closes, every chaser goes back.
    static void ReviveCallback();

    // Coins a revive costs (content; 300 by default).
    int reviveCoinPrice = 300;
    // Label of the coin button; "{0}" becomes the price.
    std::string reviveCoinFormat = "{0}金币复活";

private:
    void ShowCoinPrice();

    engine::Ref<engine::Button> btn_Retry;
    engine::Ref<engine::Button> btn_Revive;
    engine::Ref<engine::Button> btn_ReviveCoin;
    engine::Ref<engine::Button> btn_Menu;
    engine::Ref<engine::Text> reviveCoinLabel;
    bool bound = false;
    // Counts the showings of the window: a video's reply revives only in the showing that asked.
    uint64_t showing = 0;
};
