/*
 * Checks every frame whether the win window is visible and then hands the coins to CurrencyMgr a
 * single time.
 */
#include "economy/LevelReward.h"

#include "economy/CurrencyMgr.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "ui/UIMgr.h"
#include "ui/windows/WinWnd.h"

ENGINE_REFLECT(LevelReward) {
    Field("coins", &LevelReward::coins);
    Field("paid", &LevelReward::paid);
}

void LevelReward::Update() {
    if (paid) return;
    WinWnd* win = UIMgr::GetWindow<WinWnd>();
    if (!win || !win->Visible()) return;
    // Set before paying, and also when coins is 0, so later frames stop at the first test.
    paid = true;
    engine::Log::Info("LevelReward: level won, " + std::to_string(coins) + " coins");
    if (coins > 0) CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, coins, GetTransform()->Position(), nullptr);
}
