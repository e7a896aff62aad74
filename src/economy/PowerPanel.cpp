/*
 * Runs the stamina panel on a one-second tick. Start finds the children, binds the buttons,
 * settles the stored balance and due time, then schedules ComputePower, which schedules itself
 * again. The tick, the video and the diamond purchase all change stamina through CurrencyMgr,
 * whose class-level event brings the new count back to ShowPower. The due time is read from the
 * store again on each tick rather than trusted from memory.
 */
#include "economy/PowerPanel.h"

#include "ads/AdMgr.h"
#include "economy/CurrencyMgr.h"
#include "economy/EconomyRules.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Parse.h"
#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"
#include "ui/hud/Toast.h"

#include <algorithm>
#include <string_view>

ENGINE_REFLECT(PowerPanel) {
    Field("nextPowerUp", &PowerPanel::nextPowerUp);
    Field("powerTag", &PowerPanel::powerTag);
    Field("powerAdd", &PowerPanel::powerAdd);
    Field("power", &PowerPanel::power);
    Field("DefaultPower", &PowerPanel::DefaultPower);
    Field("addNum", &PowerPanel::addNum);
    Field("powerMax", &PowerPanel::powerMax);
    Method("ComputePower", &PowerPanel::ComputePower);
    Method("powerGet", &PowerPanel::powerGet);
    Method("OnAdd", &PowerPanel::OnAdd);
    Method("OnYes", &PowerPanel::OnYes);
    Method("OnNo", &PowerPanel::OnNo);
    Method("OnRefill", &PowerPanel::OnRefill);
}

namespace {
// A negative price in content counts as 0: CurrencyMgr refuses negative spends, so the button
// could otherwise never refill.
int RefillPrice() { return std::max(0, static_cast<int>(EconomyRules::Get().staminaRefillDiamonds)); }

void CenterToast(const std::string& text) {
    ToastObj t;
    t.text = text;
    t.pos = ToastPos::CENTER;
    t.length = ToastLength::LENGTH_LONG;
    Toast::MakeToast(t);
}

// The first descendant of parent with that name, depth first (the layout may nest them).
engine::Transform* Descendant(engine::Transform* parent, std::string_view name) {
    if (!parent) return nullptr;
    for (engine::GameObject* c : parent->GetGameObject()->Children()) {
        // A child being destroyed may still be listed with its name; skipping it, subtree
        // included, keeps the panel from binding to something about to vanish.
        if (c->IsDestroying()) continue;
        if (c->Name() == name) return c->GetTransform();
        if (engine::Transform* t = Descendant(c->GetTransform(), name)) return t;
    }
    return nullptr;
}

engine::Button* ButtonIn(engine::Transform* parent, const char* name) {
    engine::Transform* t = Descendant(parent, name);
    // Looks below the named object as well, since the button component may sit deeper. A missing
    // object gives null, which Start tolerates by binding nothing.
    return t ? t->GetGameObject()->FindComponentBelow<engine::Button>(true) : nullptr;
}
} // namespace

int64_t PowerPanel::ToUnixEpochDate(const engine::LocalTime& dateTime) { return engine::Clock::LocalToUnix(dateTime); }

int64_t PowerPanel::Now() { return ToUnixEpochDate(engine::Clock::Local()); }

int PowerPanel::StoredPower() const { return CurrencyMgr::GetCurrency(CurrencyType::Power); }

void PowerPanel::Start() {
    powerTag = GetTransform()->Find("PowerTag");
    powerAdd = GetTransform()->Find("PowerAdd");
    // Only logged: the lookups below accept a null parent, so the refill clock still runs without
    // these children.
    if (!powerTag || !powerAdd)
        engine::Log::Error("PowerPanel: the panel needs the children \"PowerTag\" and \"PowerAdd\"");
    if (engine::Transform* tag = powerTag.Get())
        if (engine::Transform* label = Descendant(tag, "power"))
            power = label->GetGameObject()->GetComponent<engine::Text>();
    if (engine::Transform* offer = powerAdd.Get())
        if (engine::Transform* label = Descendant(offer, "addNum"))
            if (auto* text = label->GetGameObject()->GetComponent<engine::Text>())
                text->SetText("+" + std::to_string(addNum));

    if (engine::Transform* tag = powerTag.Get())
        if (engine::Transform* label = Descendant(tag, "refillLabel"))
            if (auto* text = label->GetGameObject()->GetComponent<engine::Text>())
                text->SetText(std::to_string(RefillPrice()) + "钻石补充体力");

    addBtn = ButtonIn(powerTag.Get(), "add");
    refillBtn = ButtonIn(powerTag.Get(), "refill");
    if (engine::Button* b = refillBtn.Get()) b->onClick += engine::MakeDelegate<&PowerPanel::OnRefill>(this);
    yesBtn = ButtonIn(powerAdd.Get(), "BtnYes");
    noBtn = ButtonIn(powerAdd.Get(), "BtnNo");
    if (engine::Button* b = yesBtn.Get()) b->onClick += engine::MakeDelegate<&PowerPanel::OnYes>(this);
    if (engine::Button* b = noBtn.Get()) b->onClick += engine::MakeDelegate<&PowerPanel::OnNo>(this);
    if (engine::Button* b = addBtn.Get()) b->onClick += engine::MakeDelegate<&PowerPanel::OnAdd>(this);

    // Must come before any refill. On an empty store CurrencyMgr starts from its own default of 5,
    // and this raises it to DefaultPower, 20. A refill first would store 6, and the default would
    // then be skipped as already present.
    CurrencyMgr::StoreDefault(CurrencyType::Power, DefaultPower);
    CurrencyMgr::OnPowerChange += engine::MakeDelegate<&PowerPanel::ShowPower>(this);

    if (ReadNextPowerUp()) {
        // One unit however long the app was closed: after an hour away the player gets 1, not 12,
        // and the next interval counts from now.
        if (Now() >= nextPowerUp) Refill();
        engine::Log::Info("设定下一次体力补充时间====" + std::to_string(nextPowerUp));
    } else {
        StartNewInterval();
        engine::Log::Info("创建新的体力补充时间====" + std::to_string(nextPowerUp));
    }
    engine::Log::Info("体力" + std::to_string(StoredPower()));
    ShowPower();
    Invoke("ComputePower", 1.0f);
    if (engine::Transform* offer = powerAdd.Get()) offer->GetGameObject()->SetActive(false);
}

void PowerPanel::ComputePower() {
    ShowPower();
    // Renewed before the early returns below, so that no path ends the tick.
    Invoke("ComputePower", 1.0f);
    // Reading the store each time lets several panels share one clock: once one has refilled, the
    // others see the new due time and add nothing.
    if (!ReadNextPowerUp()) {
        StartNewInterval();
        return;
    }
    if (Now() < nextPowerUp) return;
    Refill();
}

bool PowerPanel::ReadNextPowerUp() {
    if (!engine::Settings::HasKey(NEXT_POWER_UP_KEY)) return false;
    const std::string text = engine::Settings::GetString(NEXT_POWER_UP_KEY, "");
    // Parsing yields no value for text that is not a number; the caller then starts a new
    // interval, which overwrites the bad entry.
    const std::optional<int64_t> due = engine::ParseInt64(text);
    // Before 1970 is no time this panel ever wrote (and far ends of the range would overflow
    // any arithmetic on them).
    if (!due || *due < 0) {
        engine::Log::Warning("PowerPanel: stored nextPowerUp '" + text + "' is not a time; a new interval starts");
        return false;
    }
    nextPowerUp = *due;
    const int64_t now = Now();
    // With now at 1000, a stored 1400 lies past 1300 and is replaced by 1300, while exactly 1300
    // is kept. The result is still true: the due time is valid and in the future, so the caller
    // adds no unit.
    if (nextPowerUp > now + POWER_INTERVAL) {
        StartNewInterval();
        engine::Log::Info("体力补充时间晚于一个间隔（设备时间被调回），从现在重新计时====" +
                          std::to_string(nextPowerUp));
    }
    return true;
}

void PowerPanel::StartNewInterval() {
    nextPowerUp = Now() + POWER_INTERVAL;
    engine::Settings::SetString(NEXT_POWER_UP_KEY, std::to_string(nextPowerUp));
}

void PowerPanel::Refill() {
    // A refill never goes past the ceiling: stamina a video lifted above it comes back to the
    // ceiling with the next refill (the video's bonus is for the time until then).
    const int64_t refilled = std::min<int64_t>(static_cast<int64_t>(StoredPower()) + 1, powerMax);
    // Groups the new count with the new due time. Stored apart, a process killed between them
    // could keep the unit with the old due time and earn it again. At 49 of 50 the count becomes
    // 50, and 60 drops to 50; at exactly 50 the balance is untouched but the interval still
    // restarts.
    engine::Settings::Group refill;
    CurrencyMgr::SetCurrency(CurrencyType::Power, static_cast<int>(refilled));
    StartNewInterval();
}

void PowerPanel::ShowPower() {
    if (engine::Text* label = power.Get()) label->SetText(std::to_string(StoredPower()));
}

void PowerPanel::powerGet(int amount) {
    CenterToast("成功获取体力！");
    CurrencyMgr::AddResource(CurrencyType::Power, amount);
    ShowPower();
}

// The event is class-level and outlives the panel, so a handler left behind would be called on a
// destroyed object.
void PowerPanel::OnDestroy() { CurrencyMgr::OnPowerChange -= engine::MakeDelegate<&PowerPanel::ShowPower>(this); }

void PowerPanel::OnRefill() {
    // Checked before spending, so a player at or above the ceiling loses no diamonds.
    if (StoredPower() >= powerMax) {
        CenterToast("体力已达最大值");
        return;
    }
    // The diamonds and the stamina they buy: one commit.
    engine::Settings::Group purchase;
    // When diamonds are short this has already put up the dialog, and stamina stays as it is. With
    // 100 diamonds and a price of 30, 70 remain. The label needs no call here, as the balance
    // event updates it.
    if (!CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Diamond, RefillPrice(), true)) return;
    CurrencyMgr::SetCurrency(CurrencyType::Power, powerMax);
    CenterToast("成功获取体力！");
}

void PowerPanel::OnYes() {
    // Copied now because the callback may run after the panel is destroyed, when addNum can no
    // longer be read.
    const int amount = addNum;
    const engine::Ref<PowerPanel> self(this);
    Varn::AdFrame::AdMgr::Instance()->ShowReward([self, amount] {
        if (PowerPanel* panel = self.Get()) {
            panel->powerGet(amount);
            return;
        }
        // The panel is gone (another scene): the video was still watched to the end.
        CenterToast("成功获取体力！");
        CurrencyMgr::AddResource(CurrencyType::Power, amount);
    });
}

void PowerPanel::OnNo() {
    Varn::AdFrame::AdMgr::Instance()->ShowNative(Varn::AdFrame::NativeType::Other, false);
    if (engine::Transform* offer = powerAdd.Get()) offer->GetGameObject()->SetActive(false);
}

void PowerPanel::OnAdd() {
    // Only the count before the video is compared: at 49 the offer opens and its 10 units lead to
    // 59, while at 50 only the toast appears.
    if (StoredPower() < powerMax) {
        Varn::AdFrame::AdMgr::Instance()->ShowNative(Varn::AdFrame::NativeType::Other, false);
        if (engine::Transform* offer = powerAdd.Get()) offer->GetGameObject()->SetActive(true);
    } else {
        CenterToast("体力已达最大值");
    }
}
