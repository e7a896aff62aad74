#include "economy/CurrencyMgr.h"

#include "ads/AdMgr.h"
#include "economy/EconomyRules.h"
#include "engine/core/Log.h"
#include "engine/scenario/Scenario.h"
#include "engine/storage/Settings.h"
#include "ui/hud/HUDMgr.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>

std::map<CurrencyType, int> CurrencyMgr::currencyDict;
std::map<CurrencyType, int> CurrencyMgr::inFlight;
bool CurrencyMgr::created = false;
engine::Event<> CurrencyMgr::OnCoinChange;
engine::Event<> CurrencyMgr::OnPowerChange;
engine::Event<> CurrencyMgr::OnDiamondChange;
engine::Event<glm::vec3, int, std::function<void(int)>, int> CurrencyMgr::OnCoinCollectEffect;

namespace {
constexpr CurrencyType kAllTypes[] = {CurrencyType::Coin, CurrencyType::Power, CurrencyType::Diamond};

// What the manager knows of each currency; values outside the enumeration get the last row.
struct CurrencyInfo {
    const char* key;
    int defaultAmount;
    const char* name;
    int shortageReward; // added by the video of the shortage dialog
};
constexpr CurrencyInfo kInfo[] = {
    {"CurrentCoinNum", 1000, "金币", 1000},
    {"CurrentPowerNum", 5, "体力", 1},
    {"CurrentDiamondNum", 100, "钻石", 50},
    {"CurrentCoinNum", 0, "资源", 1},
};
const CurrencyInfo& Info(CurrencyType type) {
    const auto i = static_cast<size_t>(type);
    return i < std::size(kInfo) - 1 ? kInfo[i] : kInfo[std::size(kInfo) - 1];
}

// The one stamina count: the stamina panel's key, which an existing installation already holds.
const std::string& PanelPowerKey() { return Varn::AdFrame::AdMgr::Player_Power; }

int Saturate(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, 0, INT_MAX)); }
} // namespace

// A scenario's "setting" step that stores a balance reaches the balance in memory and its
// displays (for stamina, either key sets the one count).
static const bool s_settingStepReachesBalances = [] {
    engine::ScenarioSettingListeners::Add([](const std::string& key) {
        for (CurrencyType t : kAllTypes) {
            const bool power = t == CurrencyType::Power && key == PanelPowerKey();
            if (key != CurrencyMgr::StoreKey(t) && !power) continue;
            const int value = engine::Settings::GetInt(key, CurrencyMgr::DefaultAmount(t));
            if (t == CurrencyType::Power) {
                engine::Settings::Group both;
                engine::Settings::SetInt(PanelPowerKey(), value);
                engine::Settings::SetInt(CurrencyMgr::StoreKey(t), value);
            }
            CurrencyMgr::Instance();
            CurrencyMgr::SetCurrency(t, value - CurrencyMgr::InFlight(t));
        }
    });
    return true;
}();

const char* CurrencyMgr::StoreKey(CurrencyType type) { return Info(type).key; }
int CurrencyMgr::DefaultAmount(CurrencyType type) { return Info(type).defaultAmount; }
std::string CurrencyMgr::CurrencyName(CurrencyType type) { return Info(type).name; }
int CurrencyMgr::ShortageRewardAmount(CurrencyType type) {
    if (type == CurrencyType::Power) return EconomyRules::Get().staminaVideoAmount;
    return Info(type).shortageReward;
}

CurrencyMgr& CurrencyMgr::Instance() {
    static CurrencyMgr instance;
    // A separate flag decides when to load, because a function-local static is constructed once
    // per process. Clearing the flag lets the next call load again.
    if (!created) {
        created = true;
        InitializeCurrencyDict();
    }
    return instance;
}

engine::Event<>& CurrencyMgr::ChangeEvent(CurrencyType type) {
    switch (type) {
        case CurrencyType::Power:
            return OnPowerChange;
        case CurrencyType::Diamond:
            return OnDiamondChange;
        default:
            return OnCoinChange;
    }
}

void CurrencyMgr::InitializeCurrencyDict() {
    currencyDict.clear();
    // Coins in flight are already in the stored balance; the in-memory one gets them as they land.
    for (CurrencyType t : kAllTypes) {
        int stored = engine::Settings::GetInt(StoreKey(t), DefaultAmount(t));
        // Stamina is the panel's "power" wherever it is stored: "CurrentPowerNum" follows it.
        if (t == CurrencyType::Power) stored = engine::Settings::GetInt(PanelPowerKey(), stored);
        currencyDict[t] = Saturate(static_cast<int64_t>(stored) - InFlight(t));
    }
}

void CurrencyMgr::Store(CurrencyType type) {
    const int value = Saturate(static_cast<int64_t>(currencyDict[type]) + InFlight(type));
    if (type != CurrencyType::Power) {
        engine::Settings::SetInt(StoreKey(type), value);
        return;
    }
    // Both stamina keys in one commit, so they never disagree after a kill.
    engine::Settings::Group both;
    engine::Settings::SetInt(PanelPowerKey(), value);
    engine::Settings::SetInt(StoreKey(type), value);
}

void CurrencyMgr::StoreDefault(CurrencyType type, int value) {
    Instance();
    if (engine::Settings::HasKey(StoreKey(type))) {
        // Stamina kept only under "CurrentPowerNum" (an older store) is the count: "power" joins it.
        if (type == CurrencyType::Power && !engine::Settings::HasKey(PanelPowerKey())) Store(type);
        return;
    }
    if (type == CurrencyType::Power && engine::Settings::HasKey(PanelPowerKey())) return;
    value = Saturate(value);
    if (currencyDict[type] == value) {
        Store(type);
        return;
    }
    SetCurrency(type, value);
}

int CurrencyMgr::GetCurrency(CurrencyType type) {
    Instance();
    // Instance() has loaded the three known currencies, so this reload is reached by values
    // outside the enumeration. It does not add them, and a balance still missing reads as 0.
    if (!currencyDict.count(type)) InitializeCurrencyDict();
    auto it = currencyDict.find(type);
    return it == currencyDict.end() ? 0 : it->second;
}

void CurrencyMgr::SetCurrency(CurrencyType type, int value) {
    Instance();
    if (!currencyDict.count(type)) InitializeCurrencyDict();
    auto it = currencyDict.find(type);
    if (it == currencyDict.end()) {
        engine::Log::Warning("CurrencyMgr: unknown currency " + std::to_string(static_cast<int>(type)) + " ignored");
        return;
    }
    // A balance never goes below 0.
    value = std::max(0, value);
    if (it->second == value) return;
    it->second = value;
    Store(type);
    ChangeEvent(type).Raise();
}

void CurrencyMgr::AddResource(CurrencyType _type, int _amount) {
    // Saturating: coins near the limit plus more stay at the limit, never wrap negative.
    SetCurrency(_type, Saturate(static_cast<int64_t>(GetCurrency(_type)) + _amount));
}

void CurrencyMgr::AddResourceWithEffect(CurrencyType _type, int _amount, glm::vec3 worldStartPos,
                                        std::function<void(int)> onCoinCollected) {
    if (_type != CurrencyType::Coin) {
        AddResource(_type, _amount);
        return;
    }
    if (!OnCoinCollectEffect.Empty()) {
        // Nothing is added here, because the listener takes over the whole payout and adding it as
        // well would pay twice.
        OnCoinCollectEffect.Raise(worldStartPos, _amount, std::move(onCoinCollected), 0);
        return;
    }
    AddResource(CurrencyType::Coin, _amount);
    // Without a flight the callback gets the whole amount in one call instead of one call per
    // coin.
    if (onCoinCollected) onCoinCollected(_amount);
}

bool CurrencyMgr::TryConsumeResourceHasTip(CurrencyType _type, int _consumeNum, bool _hasTip) {
    if (_consumeNum < 0) {
        // Spending a negative amount would be an addition in disguise.
        engine::Log::Warning("CurrencyMgr: refused to spend " + std::to_string(_consumeNum) + " " + CurrencyName(_type));
        return false;
    }
    const std::string name = CurrencyName(_type);
    const int amount = ShortageRewardAmount(_type);
    const int balance = GetCurrency(_type);
    if (balance >= _consumeNum) {
        SetCurrency(_type, balance - _consumeNum);
        return true;
    }
    if (!_hasTip) return false;
    HUDMessage message(name + "不足", "是否前往观看广告添加" + name + "?");
    message.BtnShow = true;
    message.ConfirmText = "观看广告";
    message.ConfirmAction = [_type, amount] {
        Varn::AdFrame::AdMgr::Instance()->ShowReward([_type, amount] { AddResource(_type, amount); });
    };
    HUDMgr::ShowHUD(message);
    return false;
}

bool CurrencyMgr::TryConsumeResource(CurrencyType _type, int _consumeNum) {
    return TryConsumeResourceHasTip(_type, _consumeNum, false);
}

void CurrencyMgr::BeginFlight(CurrencyType type, int amount) {
    if (amount <= 0) return;
    Instance();
    // What the store cannot hold above the limit is not in flight either.
    const int64_t room = INT_MAX - (static_cast<int64_t>(currencyDict[type]) + InFlight(type));
    inFlight[type] += static_cast<int>(std::clamp<int64_t>(amount, 0, std::max<int64_t>(room, 0)));
    Store(type);
}

void CurrencyMgr::Land(CurrencyType type, int amount) {
    if (amount <= 0) return;
    Instance();
    int& pending = inFlight[type];
    // Never land more than is in flight: the rest is a plain addition, stored as such.
    const int landed = std::min(amount, pending);
    // Must come before AddResource, which stores balance plus flight. With 1300 in memory and 200
    // in flight, landing 50 gives 1350 and 150, still 1500 in the store; in the other order 1550
    // would be stored. Landing 50 with only 20 in flight raises the stored value by the other 30.
    pending -= landed;
    AddResource(type, amount);
}

int CurrencyMgr::InFlight(CurrencyType type) {
    auto it = inFlight.find(type);
    return it == inFlight.end() ? 0 : it->second;
}

