#pragma once
// The HONOR member of the vendor SDK family (platform base 600): see VendorSDKComponent.h.
#include "platform/VendorSDKComponent.h"

#include <array>

namespace Varn {

class HONORSDKComponent : public VendorSDK<HONORSDKComponent> {
    ENGINE_TYPE(HONORSDKComponent, ::Varn::VendorSDKComponent)
public:
    static constexpr int EVENT_HWLOGIN = 7;
    static constexpr int EVENT_ADINSERTVIDEO = 8;

    // Callbacks of the latest request of each kind (empty until a request sets them).
    SDKCallback ADInitCallback;
    SDKCallback GameCenterCallback;
    SDKCallback ADVideoCallback;
    SDKCallback ADInsterVideoCallback;
    SDKCallback HWLoginCallback;

    // A plain numbered request: sends 600 + eventid with a null string; stores no callback.
    void HONORCommon(int eventid);
    // Requests to initialise advertising: sends 601; the reply calls ADInitCallback.
    void HONORADInit(const SDKString& strJson, SDKCallback callback);
    // Requests to initialise the game centre: sends 602; the reply calls GameCenterCallback.
    void HONORGameCenterInit(const SDKString& str, SDKCallback callback);
    // Requests to log the player in: sends 607; the reply calls HWLoginCallback.
    void HONORILogin(const SDKString& strJson, SDKCallback callback);
    // Requests to play a rewarded video (placement id): sends 605; the reply calls ADVideoCallback.
    void HONORADVideoPlay(const SDKString& str, SDKCallback callback);
    // Requests to play an interstitial video: sends 608; the reply calls ADInsterVideoCallback.
    void HONORADInsterVideoPlay(const SDKString& str, SDKCallback callback);

    // Direct entry points for the same replies: call the field with code when it is set.
    void HONORADInitCallback(int code);
    void HONORGameCenterCallback(int code);
    void HONORADVideoCallback(int code);
    void HONORADInsterVideoCallback(int code);
    void HONORLoginCallback(int code);

    static constexpr Family FAMILY{"HONOR", 600, "PLATFORM_HONOR"};
    // Events whose replies are dispatched, and the field each goes to.
    static constexpr std::array<Route, 5> Routes() {
        return {Route{EVENT_INITAD, &HONORSDKComponent::ADInitCallback}, Route{EVENT_INITGAMECENTER, &HONORSDKComponent::GameCenterCallback},
                Route{EVENT_ADVIDEO, &HONORSDKComponent::ADVideoCallback}, Route{EVENT_HWLOGIN, &HONORSDKComponent::HWLoginCallback},
                Route{EVENT_ADINSERTVIDEO, &HONORSDKComponent::ADInsterVideoCallback}};
    }
};

} // namespace Varn
