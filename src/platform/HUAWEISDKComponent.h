#pragma once
// The HUAWEI member of the vendor SDK family (platform base 300): see VendorSDKComponent.h.
#include "platform/VendorSDKComponent.h"

#include <array>

namespace Varn {

class HUAWEISDKComponent : public VendorSDK<HUAWEISDKComponent> {
    ENGINE_TYPE(HUAWEISDKComponent, ::Varn::VendorSDKComponent)
public:
    static constexpr int EVENT_HWLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_OnInit = 95;

    // Callbacks of the latest request of each kind (empty until a request sets them).
    SDKCallback ADInitCallback;
    SDKCallback GameCenterCallback;
    SDKCallback ADVideoCallback;
    SDKCallback ADInsterVideoCallback;
    SDKCallback HWLoginCallback;

    // A plain numbered request: sends 300 + eventid with strJson; stores no callback.
    void HUAWEICommon(int eventid, const SDKString& strJson);
    // Requests to initialise advertising: sends 301; the reply calls ADInitCallback.
    void HUAWEIADInit(const SDKString& strJson, SDKCallback callback);
    // Requests to initialise the game centre: sends 302; the reply calls GameCenterCallback.
    void HUAWEIGameCenterInit(const SDKString& str, SDKCallback callback);
    // Requests to log the player in: sends 307; the reply calls HWLoginCallback.
    void HUAWEILogin(const SDKString& strJson, SDKCallback callback);
    // Requests to play a rewarded video (placement id): sends 305; the reply calls ADVideoCallback.
    void HUAWEIADVideoPlay(const SDKString& str, SDKCallback callback);
    // Requests to play an interstitial video: sends 308; the reply calls ADInsterVideoCallback.
    void HUAWEIADInsterVideoPlay(const SDKString& str, SDKCallback callback);

    // Direct entry points for the same replies: call the field with code when it is set.
    void HUAWEIADInitCallback(int code);
    void HUAWEIGameCenterCallback(int code);
    void HUAWEIADVideoCallback(int code);
    void HUAWEIADInsterVideoCallback(int code);
    void HUAWEILoginCallback(int code);

    static constexpr Family FAMILY{"HUAWEI", 300, "PLATFORM_HUAWEI"};
    // Events whose replies are dispatched, and the field each goes to.
    static constexpr std::array<Route, 5> Routes() {
        return {Route{EVENT_INITAD, &HUAWEISDKComponent::ADInitCallback}, Route{EVENT_INITGAMECENTER, &HUAWEISDKComponent::GameCenterCallback},
                Route{EVENT_ADVIDEO, &HUAWEISDKComponent::ADVideoCallback}, Route{EVENT_HWLOGIN, &HUAWEISDKComponent::HWLoginCallback},
                Route{EVENT_ADINSERTVIDEO, &HUAWEISDKComponent::ADInsterVideoCallback}};
    }
};

} // namespace Varn
