#include "economy/CurrencyMgr.h"

#include "ads/AdMgr.h"
#include "engine/core/Log.h"
#include "engine/storage/Settings.h"
#include "ui/hud/HUDMgr.h"

#include <algorithm>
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
}

CurrencyMgr& CurrencyMgr::Instance() {
    static CurrencyMgr instance;
    if (!created) {
        created = true;
        InitializeCurrencyDict();
    }
    return instance;
}

const char* CurrencyMgr::StoreKey(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coin: return "CurrentCoinNum";
    case CurrencyType::Power: return "CurrentPowerNum";
    case CurrencyType::Diamond: return "CurrentDiamondNum";
    }
    return "CurrentCoinNum";
}

int CurrencyMgr::DefaultAmount(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coin: return 1000;
    case CurrencyType::Power: return 5;
    case CurrencyType::Diamond: return 100;
    }
    return 0;
}

std::string CurrencyMgr::CurrencyName(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coin: return "金币";
    case CurrencyType::Power: return "体力";
    case CurrencyType::Diamond: return "钻石";
    }
    return "资源";
}

int CurrencyMgr::ShortageRewardAmount(CurrencyType type) {
    switch (type) {
    case CurrencyType::Coin: return 1000;
    case CurrencyType::Power: return 1;
    case CurrencyType::Diamond: return 50;
    }
    return 1;
}

engine::Event<>& CurrencyMgr::ChangeEvent(CurrencyType type) {
    switch (type) {
    case CurrencyType::Power: return OnPowerChange;
    case CurrencyType::Diamond: return OnDiamondChange;
    default: return OnCoinChange;
    }
}

void CurrencyMgr::InitializeCurrencyDict() {
    currencyDict.clear();
    // Coins in flight are already in the stored balance; the in-memory one gets them as they land.
    for (CurrencyType t : kAllTypes) currencyDict[t] = engine::Settings::GetInt(StoreKey(t), DefaultAmount(t)) - InFlight(t);
}

void CurrencyMgr::Store(CurrencyType type) { engine::Settings::SetInt(StoreKey(type), currencyDict[type] + InFlight(type)); }

int CurrencyMgr::GetCurrency(CurrencyType type) {
    Instance();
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
    if (it->second == value) return;
    it->second = value;
    Store(type);
    ChangeEvent(type).Raise();
}

void CurrencyMgr::AddResource(CurrencyType _type, int _amount) { SetCurrency(_type, GetCurrency(_type) + _amount); }

void CurrencyMgr::AddResourceWithEffect(CurrencyType _type, int _amount, glm::vec3 worldStartPos,
                                        std::function<void(int)> onCoinCollected) {
    if (_type != CurrencyType::Coin) {
        AddResource(_type, _amount);
        return;
    }
    if (!OnCoinCollectEffect.Empty()) {
        OnCoinCollectEffect.Raise(worldStartPos, _amount, std::move(onCoinCollected), 0);
        return;
    }
    AddResource(CurrencyType::Coin, _amount);
    if (onCoinCollected) onCoinCollected(_amount);
}

bool CurrencyMgr::TryConsumeResourceHasTip(CurrencyType _type, int _consumeNum, bool _hasTip) {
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
    inFlight[type] += amount;
    Store(type);
}

void CurrencyMgr::Land(CurrencyType type, int amount) {
    if (amount <= 0) return;
    Instance();
    int& pending = inFlight[type];
    // Never land more than is in flight: the rest is a plain addition, stored as such.
    const int landed = std::min(amount, pending);
    pending -= landed;
    AddResource(type, amount);
}

int CurrencyMgr::InFlight(CurrencyType type) {
    auto it = inFlight.find(type);
    return it == inFlight.end() ? 0 : it->second;
}

void CurrencyMgr::ResetClassStateForTests() {
    currencyDict.clear();
    inFlight.clear();
    created = false;
    OnCoinChange.Clear();
    OnPowerChange.Clear();
    OnDiamondChange.Clear();
    OnCoinCollectEffect.Clear();
}
