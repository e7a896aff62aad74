/*
 * Each overload writes the starting values of one class's static members by hand. The null pointer
 * it takes only selects the overload and is never read. AdMgr's reset continues with AdLimit's and
 * then with the switches of the five limit classes, so a test that resets AdMgr has the ad rules
 * covered. The values repeat defaults that belong to the classes themselves, so a new static
 * member or a changed default there has to be followed here, or one test's value reaches the next.
 */
#include "support/ClassState.h"

#include "ads/LimitLocations.h"
#include "platform/Consent.h"
#include "ads/MaroAdLimit.h"
#include "ads/QUENOppoRpkAdLimit.h"
#include "ads/QUENVivoRpkADLimit.h"
#include "ads/QuenAdLimit.h"
#include "ads/SennAdLimit.h"
#include "ads/SelectedDatesScriptObject.h"

#include "engine/core/Clock.h"

using namespace Varn::AdFrame;

namespace {

// Reads the engine's clock and keeps whole seconds, as the target type is filled field by field
// down to the second.
SerializableDateTime LocalNow() {
    const engine::LocalTime t = engine::Clock::Local();
    return SerializableDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// One switch value a build (SingleSwitchLimit) or one a package and channel pair
// (PairedSwitchLimit): both start unanswered with no names.
template <class Limit>
void ResetSwitches() {
    // Decided at compile time by whether the class has a getGGTypes member. The other branch is
    // discarded for that class, so neither kind needs the other's member.
    if constexpr (requires { Limit::getGGTypes; })
        Limit::getGGTypes.clear();
    else
        Limit::getGGType = 0;
    Limit::GD = 0;
    Limit::HKT_PKG.clear();
    Limit::Changle.clear();
}

} // namespace

void ClassStateReset::Reset(PrivacyWnd*) { PrivacyWnd::instance.Reset(); }

void ClassStateReset::Reset(HUDMgr*) {
    HUDMgr::hudParent.Reset();
    HUDMgr::promptQueue.clear();
    HUDMgr::PromptWndDict.clear();
}

void ClassStateReset::Reset(GameBehaviorMgr*) { GameBehaviorMgr::instance.Reset(); }

void ClassStateReset::Reset(Varn::PlatformMessage*) {
    using Varn::PlatformMessage;
    PlatformMessage::mServertype.clear();
    PlatformMessage::mChannel = 0;
    PlatformMessage::mCompany.clear();
    PlatformMessage::mQQ.clear();
    PlatformMessage::mNetSwitch = false;
    PlatformMessage::hostFailed = false;
}

void ClassStateReset::Reset(Varn::GameEntry*) {
    using Varn::GameEntry;
    GameEntry::s_CommonSDK.Reset();
    GameEntry::s_VIVOSDK.Reset();
    GameEntry::s_HUAWEISDK.Reset();
    GameEntry::s_OPPOSDK.Reset();
    GameEntry::s_OhayooSDK.Reset();
    GameEntry::s_XiaoMiSDK.Reset();
    GameEntry::s_UI.Reset();
    GameEntry::s_Scene.Reset();
    // Consent has no overload of its own, so its state is put back along with GameEntry's.
    Varn::Consent::s_storedThisRun = false;
    Varn::Consent::s_waiting.clear();
}

void ClassStateReset::Reset(CurrencyMgr*) {
    CurrencyMgr::currencyDict.clear();
    CurrencyMgr::inFlight.clear();
    CurrencyMgr::created = false;
    // Handlers subscribed by an earlier test would otherwise still be called, possibly on objects
    // that no longer exist.
    CurrencyMgr::OnCoinChange.Clear();
    CurrencyMgr::OnPowerChange.Clear();
    CurrencyMgr::OnDiamondChange.Clear();
    CurrencyMgr::OnCoinCollectEffect.Clear();
}

void ClassStateReset::Reset(SceneObjectPool*) { SceneObjectPool::allPool.clear(); }

void ClassStateReset::Reset(AdLimit*) {
    // Refilled with the default lists, not emptied: the rule starts with places already in it.
    AdLimit::limitLocationDict = LimitLocations::DefaultLists();
    AdLimit::isAdInit = false;
    AdLimit::platform = ::Platform::VivoApk;
    // The one switch in this function that starts on.
    AdLimit::BlackWhiteOpen = true;
    AdLimit::HasTreasure = false;
    AdLimit::LimitLocationOpen = false;
    AdLimit::LimitWorkingTimeOpen = false;
    // Both times are taken at the moment of the reset, so they differ from run to run.
    AdLimit::limitTime = LocalNow();
    AdLimit::limitTime_treasure = LocalNow();
    AdLimit::limit_start = {};
    AdLimit::limit_end = {};
    AdLimit::selectedDatesSO.reset();
    AdLimit::limitLocaltionType = AdLocal::FewRegions;
    AdLimit::isLimitLocation = false;
}

void ClassStateReset::Reset(AdMgr*) {
    AdMgr::instance.Reset();
    AdMgr::CurSdk.Reset();
    AdMgr::CurLimit.Reset();
    AdMgr::CurPackType = ::PackType::Normal;
    AdMgr::ADLimitType = AdLimitType::Normal;
    AdMgr::Player_Power = "power";
    AdMgr::LoopNativeTime = 30.0f;
    AdMgr::LoopBannerTime = 30.0f;
    AdMgr::OnLoginSuccess.Clear();
    AdMgr::OnLoginFail.Clear();
    AdMgr::HasLoopBanner = false;
    AdMgr::HasLoopNative = false;
    AdMgr::hasInit = false;
    // These events share one type, so a list of pointers can clear them; the two login events are
    // cleared on their own above. An event added to AdMgr needs a line in one of the two places.
    for (engine::Event<>* e :
         {&AdMgr::OnLevelComplete, &AdMgr::OnBannerShow, &AdMgr::OnBannerError, &AdMgr::OnBannerClose,
          &AdMgr::OnBannerClick, &AdMgr::OnNativeShow, &AdMgr::OnNativeError, &AdMgr::OnNativeClose,
          &AdMgr::OnNativeClick, &AdMgr::OnRewardShow, &AdMgr::OnRewardError, &AdMgr::OnRewardClose,
          &AdMgr::OnRewardClick, &AdMgr::OnRewardFinish}) {
        e->Clear();
    }
    // Without this a test that changed the ad rules would pass them on, even though the facade
    // itself is new.
    Reset(static_cast<AdLimit*>(nullptr));
    ResetSwitches<MaroAdLimit>();
    ResetSwitches<SennAdLimit>();
    ResetSwitches<QuenAdLimit>();
    ResetSwitches<QUENOppoRpkAdLimit>();
    ResetSwitches<QUENVivoRpkADLimit>();
}
