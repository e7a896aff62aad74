#pragma once
// The VIVO member of the vendor SDK family (platform base 200): see VendorSDKComponent.h.
#include "platform/VendorSDKComponent.h"

#include <array>

namespace Varn {

class VIVOSDKComponent : public VendorSDK<VIVOSDKComponent> {
    ENGINE_TYPE(VIVOSDKComponent, ::Varn::VendorSDKComponent)
public:
    static constexpr int EVENT_ADINSERTVIDEO = 8;
    static constexpr int EVENT_ADINSERTIMAGE = 9;
    static constexpr int EVENT_ADMODELVIEW = 10;
    static constexpr int EVENT_ADICON = 11;
    static constexpr int EVENT_OnInit = 95;

    // Callbacks of the latest request of each kind (empty until a request sets them).
    SDKCallback ADInitCallback;
    SDKCallback GameCenterCallback;
    SDKCallback ADVideoCallback;
    SDKCallback ADInsterVideoCallback;

    // A plain numbered request: sends 200 + eventid with strJson; stores no callback.
    void VIVOCommon(int eventid, const SDKString& strJson);
    // Requests to initialise advertising: sends 201; the reply calls ADInitCallback.
    void VIVOADInit(const SDKString& strJson, SDKCallback callback);
    // Requests to initialise the game centre: sends 202; the reply calls GameCenterCallback.
    void VIVOGameCenterInit(const SDKString& str, SDKCallback callback);
    // Requests to play a rewarded video (placement id): sends 205; the reply calls ADVideoCallback.
    void VIVOADVideoPlay(const SDKString& str, SDKCallback callback);
    // Requests to play an interstitial video: sends 208; the reply calls ADInsterVideoCallback.
    void VIVOADInsterVideoPlay(const SDKString& str, SDKCallback callback);

    // Direct entry points for the same replies: call the field with code when it is set.
    void VIVOADInitCallback(int code);
    void VIVOGameCenterCallback(int code);
    void VIVOADVideoCallback(int code);
    void VIVOADInsterVideoCallback(int code);

    static constexpr Family FAMILY{"VIVO", 200, "PLATFORM_VIVO"};
    // Events whose replies are dispatched, and the field each goes to.
    static constexpr std::array<Route, 4> Routes() {
        return {Route{EVENT_INITAD, &VIVOSDKComponent::ADInitCallback}, Route{EVENT_INITGAMECENTER, &VIVOSDKComponent::GameCenterCallback},
                Route{EVENT_ADVIDEO, &VIVOSDKComponent::ADVideoCallback}, Route{EVENT_ADINSERTVIDEO, &VIVOSDKComponent::ADInsterVideoCallback}};
    }
};

} // namespace Varn
