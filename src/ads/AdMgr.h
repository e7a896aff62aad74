#pragma once
// The advertising facade. Every advertisement request of the game goes through the single
// AdMgr: banners, Other natives and treasure offers are first put to the attached
// restriction rule, everything else goes straight to the attached platform adapter.
// Created on first use (Instance()), survives scene changes, initialises once.
// Main thread only.
#include "ads/AdEnums.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Varn::AdFrame {

class AdLimit;
class AdParamScriptObject;
class AdSdk;
class SelectedDatesScriptObject;

class AdMgr : public engine::Component {
    ENGINE_TYPE(AdMgr, ::engine::Component)
public:
    // The single facade: found among the loaded objects or created on an object "AdMgr",
    // kept across scene changes and initialised. Needs a current world.
    static AdMgr* Instance();

    // One-time initialisation: loads the parameter asset, attaches the adapter and the rule.
    virtual void OnInit();
    // projectName of the current parameter set; "" when there is none.
    virtual std::string GetAppName();
    // No behaviour.
    virtual void Login();
    // No behaviour.
    virtual void CreateVideoAD();

    // A banner, when the rule allows it.
    void ShowBanner();
    // A native advertisement: Pause and Result unrestricted, Other only when the rule allows
    // it and the platform is not HuaweiRpkTest. The eye-tip flag has no effect.
    void ShowNative(NativeType type, bool eyeTip);
    // A rewarded video, never restricted; the action runs only when the adapter reports success
    // for this very request. stillWanted (optional) says whether the caller still waits for
    // it (its window is still up): a reply that comes when it says no grants nothing, and on
    // the Android adapter the request is dropped then, so the next reply belongs to the newest
    // request still wanted. Each granted video raises OnRewardFinish.
    void ShowReward(std::function<void()> success, std::function<bool()> stillWanted = {});
    // Whether a rewarded video can be had now (the fail window says so on its video button):
    // false without an adapter, and when the Android adapter has no way to a video (a host
    // that failed, a channel without videos).
    bool CanShowReward() const;
    // An interstitial, unrestricted.
    void ShowInsert();
    // A splash, unrestricted.
    void ShowSplash();
    // The rule's treasure answer; false when no rule is attached.
    bool CanShowTreasure();

    // Shows a banner and repeats every LoopBannerTime seconds until CancelLoopBanner.
    void LoopBanner();
    // Stops the banner loop (logs "CancelLoopBanner").
    void CancelLoopBanner();
    // Shows an Other native and repeats every LoopNativeTime seconds until CancelLoopNative.
    void LoopNative();
    // Stops the native loop (logs "CancelLoopNative").
    void CancelLoopNative();

    // flag = the parameter asset is assigned.
    void ParamInit(bool& flag);
    // Logs the current parameter set and takes Platform and ADLimitType from it; false when
    // there is none.
    bool GetParamData();

    // Platform of the current parameter set (VivoApk until initialised).
    ::Platform Platform() const { return m_platform; }
    void SetPlatform(::Platform platform) { m_platform = platform; }

    // The parameter asset (editor-assigned, else loaded from "广告参数SO").
    std::shared_ptr<AdParamScriptObject> adParamSO;
    // The special-dates asset (editor-assigned, else loaded from "特殊屏蔽SO"; may stay empty).
    std::shared_ptr<SelectedDatesScriptObject> selectedDatesSO;

    // Class-level state.
    static engine::Ref<AdMgr> instance;
    static std::mutex lockObj;
    static engine::Ref<AdSdk> CurSdk;
    static engine::Ref<AdLimit> CurLimit;
    static ::PackType CurPackType;
    static AdLimitType ADLimitType;
    // Stored-settings key of the stamina balance.
    static std::string Player_Power;
    // Seconds between two requests of the native and banner loops (30).
    static float LoopNativeTime;
    static float LoopBannerTime;
    static engine::Event<> OnLoginSuccess;
    static engine::Event<> OnLoginFail;
    static bool HasLoopBanner;
    static bool HasLoopNative;
    static bool hasInit;

    // Outcome events. The facade raises OnRewardFinish for each granted rewarded video; the
    // Android adapter raises OnNativeShow for each native request that goes to the host (none
    // on the desktop channel, on a channel without ads, or with a host that failed or is gone);
    // OnNativeClick is raised through NativeClicked.
    static engine::Event<> OnLevelComplete, OnBannerShow, OnBannerError, OnBannerClose, OnBannerClick, OnNativeShow,
        OnNativeError, OnNativeClose, OnNativeClick, OnRewardShow, OnRewardError, OnRewardClose, OnRewardClick,
        OnRewardFinish;
    // Raise the event of the same name when it has handlers.
    static void InvokeOnLevelComplete();
    static void InvokeOnBannerShow();
    static void InvokeOnBannerError();
    static void InvokeOnBannerClose();
    static void InvokeOnBannerClick();
    static void InvokeOnNativeShow();
    static void InvokeOnNativeError();
    static void InvokeOnNativeClose();
    static void InvokeOnNativeClick();
    static void InvokeOnRewardShow();
    static void InvokeOnRewardError();
    static void InvokeOnRewardClose();
    static void InvokeOnRewardClick();
    static void InvokeOnRewardFinish();

    // An adapter reports that the player clicked a native advertisement: raises OnNativeClick.
    // No adapter reports one today: the hosts answer no native request (natives go out as plain
    // numbered events without a reply), so no click is counted.
    static void NativeClicked();

    // First frame: OnInit (does nothing once initialised).
    void Start() override;

private:
    // The steps of OnInit: the one facade survives scene loads; the parameter set of the build;
    // the platform's adapter and the restriction rule; the behaviour reporter on paid builds.
    bool ClaimInstance();
    bool LoadParameters();
    void AttachAdapterAndRule();
    void AttachReporterOnPaidBuilds();
    ::Platform m_platform = ::Platform::VivoApk;
};

} // namespace Varn::AdFrame
