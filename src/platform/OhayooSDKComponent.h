#pragma once
// The Ohayoo member of the vendor SDK family (platform base 400): see VendorSDKComponent.h.
#include "platform/VendorSDKComponent.h"

#include <array>

namespace Varn {

class OhayooSDKComponent : public VendorSDK<OhayooSDKComponent> {
    ENGINE_TYPE(OhayooSDKComponent, ::Varn::VendorSDKComponent)
public:
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_SwitchAccount = 8;
    static constexpr int EVENT_SwitchBindAccount = 9;
    static constexpr int EVENT_OPENPRIVACY = 10;

    // Callbacks of the latest request of each kind (empty until a request sets them).
    SDKCallback ADInitCallback;
    SDKCallback GameCenterCallback;
    SDKCallback ADVideoCallback;
    SDKCallback ADInsterVideoCallback;
    SDKCallback HWLoginCallback;

    // A plain numbered request: sends 400 + eventid with a null string; stores no callback.
    void OhayooCommon(int eventid);
    // Requests to initialise advertising: sends 401; the reply calls ADInitCallback.
    void OhayooADInit(const SDKString& strJson, SDKCallback callback);
    // Requests to initialise the game centre: sends 402; the reply calls GameCenterCallback.
    void OhayooGameCenterInit(const SDKString& str, SDKCallback callback);
    // Requests to log the player in: sends 407; the reply calls HWLoginCallback.
    void OhayooLogin(const SDKString& strJson, SDKCallback callback);
    // Requests to play a rewarded video (placement id): sends 405; the reply calls ADVideoCallback.
    void OhayooADVideoPlay(const SDKString& str, SDKCallback callback);

    // Direct entry points for the same replies: call the field with code when it is set.
    void OhayooADInitCallback(int code);
    void OhayooGameCenterCallback(int code);
    void OhayooADVideoCallback(int code);
    void OhayooADInsterVideoCallback(int code);
    void OhayooLoginCallback(int code);

    static constexpr Family FAMILY{"Ohayoo", 400, "PLATFORM_Ohayoo"};
    // Events whose replies are dispatched, and the field each goes to.
    static constexpr std::array<Route, 4> Routes() {
        return {Route{EVENT_INITAD, &OhayooSDKComponent::ADInitCallback}, Route{EVENT_INITGAMECENTER, &OhayooSDKComponent::GameCenterCallback},
                Route{EVENT_ADVIDEO, &OhayooSDKComponent::ADVideoCallback}, Route{EVENT_OYLOGIN, &OhayooSDKComponent::HWLoginCallback}};
    }
};

} // namespace Varn
