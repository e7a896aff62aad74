#pragma once
// Base of every advertising adapter: turns the facade's requests into calls on one store
// platform's advertising service. The base behaviour only records the placement identifier
// and logs the request. Attached once to the facade's scene object. Main thread only.
#include "ads/AdEnums.h"
#include "ads/AdParam.h"

#include "engine/core/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace Varn::AdFrame {

class AdParamScriptObject;

class AdSdk : public engine::Component {
    ENGINE_TYPE(AdSdk, ::engine::Component)
public:
    // The current parameter set (copied at OnInit).
    AdParam adParam;
    // Identifiers copied from the parameter set.
    std::string appID = "";
    std::string BannerID = "";
    std::string OtherNativeID = "";
    std::string PauseNativeID = "";
    std::string ResultNativeID = "";
    std::string RewardVideoID = "";
    std::string InsertId = "";
    // Placement identifier of the last native, interstitial and banner request.
    std::string curNativeId;
    std::string curInsertId;
    std::string curBannerId;

    // Copies the current parameter set and its identifiers, then CreateVideoAD().
    virtual void OnInit(std::shared_ptr<AdParamScriptObject> _param);
    // Nothing in the base class.
    virtual void Login();
    // Nothing in the base class.
    virtual void CreateVideoAD();
    // Logs the splash request.
    virtual void ShowSplashAd();
    // Logs the rewarded-video request; the base class never runs the success action.
    virtual void Reward(std::function<void()> _rewardSuccess);
    // The same for a caller that may stop waiting (stillWanted() turns false when its window
    // closes): an adapter that keeps requests waiting for a host's reply drops the request then.
    // By default the one above.
    virtual void Reward(std::function<void()> _rewardSuccess, std::function<bool()> stillWanted);
    // Whether a rewarded video can be asked for now; by default always.
    virtual bool RewardAvailable() const { return true; }
    // Records and logs the banner placement.
    virtual void ShowBannerAd();
    // Records and logs the native placement of the kind.
    virtual void ShowNativeAd(NativeType _nativeType);
    // Records and logs the interstitial placement.
    virtual void ShowInsertAd();
};

} // namespace Varn::AdFrame
