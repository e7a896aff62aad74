#pragma once
// PowerPanel: the stamina panel of the menu. Shows the player's one stamina count, the Power
// balance of CurrencyMgr (stored under AdMgr::Player_Power, "power", with "CurrentPowerNum"
// following it), the count a level start spends; refills it by one unit every five minutes of
// wall-clock time up to powerMax; offers addNum more for a rewarded video through its offer
// panel, and a full refill to powerMax for diamonds (the content's staminaRefillDiamonds,
// button "refill"). The refill time lives in the store under "nextPowerUp" (UTC Unix seconds
// as a decimal string), so it survives restarts and every panel shares it. Main thread only.
//
// The refill clock never runs backwards: a due time more than one interval ahead of now can
// only come from a device clock moved back, and restarts the interval from now (the next unit
// comes at most 300 s later); a stored time that cannot be one (not a number, before 1970)
// restarts it too. A clock moved forward makes the next check due at once, and one due check
// adds one unit only. A due refill brings stamina that a video lifted above powerMax back to
// powerMax (the video's bonus lasts until the next refill).
//
// Children by name: "PowerTag" and "PowerAdd" directly under the panel; anywhere under
// "PowerTag" a label "power", a button in "add" and (optional) a button in "refill" with a
// label "refillLabel"; anywhere under "PowerAdd" buttons in "BtnYes" and "BtnNo" and a label
// "addNum".
#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <optional>
#include <string>

class PowerPanel : public engine::Component {
    ENGINE_TYPE(PowerPanel, ::engine::Component)
public:
    // Seconds between two refills.
    static constexpr int64_t POWER_INTERVAL = 300;
    static constexpr const char* NEXT_POWER_UP_KEY = "nextPowerUp";

    // Finds the children, binds the buttons, settles a due refill and starts the tick.
    void Start() override;
    // The refill tick: shows the stamina, renews itself in 1 s ("ComputePower") and adds one
    // unit when due.
    void ComputePower();
    // Toast "成功获取体力！" and power more stamina, above powerMax too.
    void powerGet(int power);
    // A local date-time as UTC Unix seconds.
    static int64_t ToUnixEpochDate(const engine::LocalTime& dateTime);
    // Now, as UTC Unix seconds of the device clock.
    static int64_t Now();
    // The stored stamina (DefaultPower when absent).
    int StoredPower() const;

    // The button handlers.
    void OnYes();
    void OnNo();
    void OnAdd();
    // Diamonds for a full refill: at powerMax or above the toast "体力已达最大值"; otherwise the
    // price is spent (short of diamonds, the "钻石不足" dialog) and stamina becomes powerMax.
    void OnRefill();
    void OnDestroy() override;

    int64_t nextPowerUp = 0;
    engine::Ref<engine::Transform> powerTag;
    engine::Ref<engine::Transform> powerAdd;
    engine::Ref<engine::Text> power;
    int32_t DefaultPower = 20;
    int32_t addNum = 10;
    int32_t powerMax = 50;

private:
    // nextPowerUp = now + 300, stored.
    void StartNewInterval();
    // Reads the stored due time into nextPowerUp; pulls it back to now + 300 when the clock
    // was moved back. False when none is stored or it does not parse.
    bool ReadNextPowerUp();
    // One due refill: one unit, never past powerMax (above it: back to powerMax); a new interval.
    void Refill();
    void ShowPower();

    engine::Ref<engine::Button> addBtn;
    engine::Ref<engine::Button> yesBtn;
    engine::Ref<engine::Button> noBtn;
    engine::Ref<engine::Button> refillBtn;
};
