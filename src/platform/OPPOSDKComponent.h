#pragma once
// The OPPO member of the vendor SDK family (platform base 100): see VendorSDKComponent.h.
#include "platform/VendorSDKComponent.h"

#include <array>

namespace Varn {

class OPPOSDKComponent : public VendorSDK<OPPOSDKComponent> {
    ENGINE_TYPE(OPPOSDKComponent, ::Varn::VendorSDKComponent)
public:
    static constexpr int EVENT_OPPOLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;
    static constexpr int EVENT_ADNATIVEBANNER = 10;
    static constexpr int EVENT_ADICON = 11;
    static constexpr int EVENT_MORE = 12;
    static constexpr int EVENT_OnInit = 95;

    // Callbacks of the latest request of each kind (empty until a request sets them).
    SDKCallback ADInitCallback;
    SDKCallback GameCenterCallback;
    SDKCallback ADVideoCallback;
    SDKCallback ADInsterVideoCallback;

    // A plain numbered request: sends 100 + eventid with strJson; stores no callback.
    void OPPOCommon(int eventid, const SDKString& strJson);
    // Requests to initialise advertising: sends 101; the reply calls ADInitCallback.
    void OPPOADInit(const SDKString& strJson, SDKCallback callback);
    // Requests to initialise the game centre: sends 102; the reply calls GameCenterCallback.
    void OPPOGameCenterInit(const SDKString& str, SDKCallback callback);
    // Requests to play a rewarded video (placement id): sends 105; the reply calls ADVideoCallback.
    void OPPOADVideoPlay(const SDKString& str, SDKCallback callback);
    // Requests to play an interstitial video: sends 108; the reply calls ADInsterVideoCallback.
    void OPPOADInsterVideoPlay(const SDKString& str, SDKCallback callback);

    // Direct entry points for the same replies: call the field with code when it is set.
    void OPPOADInitCallback(int code);
    void OPPOGameCenterCallback(int code);
    void OPPOADVideoCallback(int code);
    void OPPOADInsterVideoCallback(int code);

    static constexpr Family FAMILY{"OPPO", 100, "PLATFORM_OPPO"};
    // Events whose replies are dispatched, and the field each goes to.
    static constexpr std::array<Route, 4> Routes() {
        return {Route{EVENT_INITAD, &OPPOSDKComponent::ADInitCallback}, Route{EVENT_INITGAMECENTER, &OPPOSDKComponent::GameCenterCallback},
                Route{EVENT_ADVIDEO, &OPPOSDKComponent::ADVideoCallback}, Route{EVENT_ADINSERTVIDEO, &OPPOSDKComponent::ADInsterVideoCallback}};
    }
};

} // namespace Varn
