#pragma once
// The XiaoMi member of the vendor SDK family (platform base 500): see VendorSDKComponent.h.
#include "platform/VendorSDKComponent.h"

#include <array>

namespace Varn {

class XiaoMiSDKComponent : public VendorSDK<XiaoMiSDKComponent> {
    ENGINE_TYPE(XiaoMiSDKComponent, ::Varn::VendorSDKComponent)
public:
    static constexpr int EVENT_OYLOGIN = 7;
    static constexpr int EVENT_NATIVE = 8;
    static constexpr int EVENT_ADNATIVEADVERSE = 9;
    static constexpr int EVENT_OnInit = 95;

    // Callbacks of the latest request of each kind (empty until a request sets them).
    SDKCallback ADInitCallback;
    SDKCallback GameCenterCallback;
    SDKCallback ADVideoCallback;
    SDKCallback ADInsterVideoCallback;
    SDKCallback HWLoginCallback;

    // A plain numbered request: sends 500 + eventid with strJson; stores no callback.
    void XiaoMiCommon(int eventid, const SDKString& strJson);
    // Requests to initialise advertising: sends 501; the reply calls ADInitCallback.
    void XiaoMiADInit(const SDKString& strJson, SDKCallback callback);
    // Requests to initialise the game centre: sends 502; the reply calls GameCenterCallback.
    void XiaoMiGameCenterInit(const SDKString& str, SDKCallback callback);
    // Requests to log the player in: sends 507; the reply calls HWLoginCallback.
    void XiaoMiLogin(const SDKString& strJson, SDKCallback callback);
    // Requests to play a rewarded video (placement id): sends 505; the reply calls ADVideoCallback.
    void XiaoMiADVideoPlay(const SDKString& str, SDKCallback callback);

    // Direct entry points for the same replies: call the field with code when it is set.
    void XiaoMiADInitCallback(int code);
    void XiaoMiGameCenterCallback(int code);
    void XiaoMiADVideoCallback(int code);
    void XiaoMiADInsterVideoCallback(int code);
    void XiaoMiLoginCallback(int code);

    static constexpr Family FAMILY{"XiaoMi", 500, "PLATFORM_XiaoMi"};
    // Events whose replies are dispatched, and the field each goes to.
    static constexpr std::array<Route, 4> Routes() {
        return {Route{EVENT_INITAD, &XiaoMiSDKComponent::ADInitCallback}, Route{EVENT_INITGAMECENTER, &XiaoMiSDKComponent::GameCenterCallback},
                Route{EVENT_ADVIDEO, &XiaoMiSDKComponent::ADVideoCallback}, Route{EVENT_OYLOGIN, &XiaoMiSDKComponent::HWLoginCallback}};
    }
};

} // namespace Varn
