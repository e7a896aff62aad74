/*
 * Gives each vendor member its named requests and direct reply entry points, as thin wrappers over
 * the shared base class. A request passes its log text, event id and callback field to
 * SendWithCallback, which stores the callback and sends the platform base plus the event id. The
 * reply normally returns through the member's Routes table, so the field named here must be the
 * one that table gives for the same event. The entry points ending in Callback skip that table and
 * run the field directly. Requests return nothing, so a caller does not learn whether the message
 * was sent.
 */
#include "platform/HUAWEISDKComponent.h"
#include "platform/HONORSDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/Reflect.h"

namespace Varn {

// The bool from SendCommon is dropped here; a caller that needs to know whether the request went
// out uses the base class's Common instead.
void HUAWEISDKComponent::HUAWEICommon(int eventid, const SDKString& strJson) { SendCommon(eventid, strJson); }
// The callback is moved through to the field, so the caller's std::function is copied at most
// once, when it is passed in by value.
void HUAWEISDKComponent::HUAWEIADInit(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("AD init", EVENT_INITAD, strJson, ADInitCallback, std::move(callback));
}
void HUAWEISDKComponent::HUAWEIGameCenterInit(const SDKString& str, SDKCallback callback) {
    SendWithCallback("GameCenter Init", EVENT_INITGAMECENTER, str, GameCenterCallback, std::move(callback));
}
// The login has its own event and field, so a login under way does not replace the callback of an
// advertising or game centre request.
void HUAWEISDKComponent::HUAWEILogin(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("Login", EVENT_HWLOGIN, strJson, HWLoginCallback, std::move(callback));
}
// The text ends in a space and SendWithCallback adds " =>", so the log line shows two spaces
// before the arrow. ADVideoPlay in the base class uses the same text, so both paths log alike.
void HUAWEISDKComponent::HUAWEIADVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("video play ", EVENT_ADVIDEO, str, ADVideoCallback, std::move(callback));
}
void HUAWEISDKComponent::HUAWEIADInsterVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("inster video play ", EVENT_ADINSERTVIDEO, str, ADInsterVideoCallback, std::move(callback));
}
// These entry points take the result code as it is, without the route lookup and the check for a
// missing code that HandlerCallBack makes. The field stays set afterwards, so a second call runs
// the same callback again.
void HUAWEISDKComponent::HUAWEIADInitCallback(int code) { CallIfSet(ADInitCallback, code); }
void HUAWEISDKComponent::HUAWEIGameCenterCallback(int code) { CallIfSet(GameCenterCallback, code); }
void HUAWEISDKComponent::HUAWEIADVideoCallback(int code) { CallIfSet(ADVideoCallback, code); }
void HUAWEISDKComponent::HUAWEIADInsterVideoCallback(int code) { CallIfSet(ADInsterVideoCallback, code); }
void HUAWEISDKComponent::HUAWEILoginCallback(int code) { CallIfSet(HWLoginCallback, code); }

// The event id is relative to the platform: passing 95 sends 200 + 95 = 295. Passing a full
// message id would add the base twice.
void VIVOSDKComponent::VIVOCommon(int eventid, const SDKString& strJson) { SendCommon(eventid, strJson); }
// With base 200 and EVENT_INITAD 1 this sends 201. The reply for event 1 is matched in Routes to
// ADInitCallback, the field filled here.
void VIVOSDKComponent::VIVOADInit(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("AD init", EVENT_INITAD, strJson, ADInitCallback, std::move(callback));
}
void VIVOSDKComponent::VIVOGameCenterInit(const SDKString& str, SDKCallback callback) {
    SendWithCallback("GameCenter Init", EVENT_INITGAMECENTER, str, GameCenterCallback, std::move(callback));
}
void VIVOSDKComponent::VIVOADVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("video play ", EVENT_ADVIDEO, str, ADVideoCallback, std::move(callback));
}
// EVENT_ADINSERTVIDEO is 8 for this member, giving 208, and has its own field, so an interstitial
// and a rewarded video can each wait for a reply.
void VIVOSDKComponent::VIVOADInsterVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("inster video play ", EVENT_ADINSERTVIDEO, str, ADInsterVideoCallback, std::move(callback));
}
// Differs from the field ADInitCallback only by the prefix: this is the method that runs the
// field, not the place where a callback is stored.
void VIVOSDKComponent::VIVOADInitCallback(int code) { CallIfSet(ADInitCallback, code); }
void VIVOSDKComponent::VIVOGameCenterCallback(int code) { CallIfSet(GameCenterCallback, code); }
void VIVOSDKComponent::VIVOADVideoCallback(int code) { CallIfSet(ADVideoCallback, code); }
void VIVOSDKComponent::VIVOADInsterVideoCallback(int code) { CallIfSet(ADInsterVideoCallback, code); }

// A null strJson is passed on as null, not turned into an empty string; only the log text of
// SendWithCallback treats the two alike.
void OPPOSDKComponent::OPPOCommon(int eventid, const SDKString& strJson) { SendCommon(eventid, strJson); }
void OPPOSDKComponent::OPPOADInit(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("AD init", EVENT_INITAD, strJson, ADInitCallback, std::move(callback));
}
// A second call before the reply replaces the first callback, so only the latest caller hears the
// result.
void OPPOSDKComponent::OPPOGameCenterInit(const SDKString& str, SDKCallback callback) {
    SendWithCallback("GameCenter Init", EVENT_INITGAMECENTER, str, GameCenterCallback, std::move(callback));
}
void OPPOSDKComponent::OPPOADVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("video play ", EVENT_ADVIDEO, str, ADVideoCallback, std::move(callback));
}
void OPPOSDKComponent::OPPOADInsterVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("inster video play ", EVENT_ADINSERTVIDEO, str, ADInsterVideoCallback, std::move(callback));
}
void OPPOSDKComponent::OPPOADInitCallback(int code) { CallIfSet(ADInitCallback, code); }
void OPPOSDKComponent::OPPOGameCenterCallback(int code) { CallIfSet(GameCenterCallback, code); }
void OPPOSDKComponent::OPPOADVideoCallback(int code) { CallIfSet(ADVideoCallback, code); }
void OPPOSDKComponent::OPPOADInsterVideoCallback(int code) { CallIfSet(ADInsterVideoCallback, code); }

// Event numbers belong to the member: 8 is EVENT_NATIVE here and sends 508, while for VIVO 8 is
// the interstitial video and sends 208. Take the constant from this class, not from another
// member.
void XiaoMiSDKComponent::XiaoMiCommon(int eventid, const SDKString& strJson) { SendCommon(eventid, strJson); }
void XiaoMiSDKComponent::XiaoMiADInit(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("AD init", EVENT_INITAD, strJson, ADInitCallback, std::move(callback));
}
void XiaoMiSDKComponent::XiaoMiGameCenterInit(const SDKString& str, SDKCallback callback) {
    SendWithCallback("GameCenter Init", EVENT_INITGAMECENTER, str, GameCenterCallback, std::move(callback));
}
// The event constant is EVENT_OYLOGIN, 7, so this sends 507, yet the callback goes to
// HWLoginCallback. Routes pairs the same two, so both places must change together.
void XiaoMiSDKComponent::XiaoMiLogin(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("Login", EVENT_OYLOGIN, strJson, HWLoginCallback, std::move(callback));
}
void XiaoMiSDKComponent::XiaoMiADVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("video play ", EVENT_ADVIDEO, str, ADVideoCallback, std::move(callback));
}
void XiaoMiSDKComponent::XiaoMiADInitCallback(int code) { CallIfSet(ADInitCallback, code); }
void XiaoMiSDKComponent::XiaoMiGameCenterCallback(int code) { CallIfSet(GameCenterCallback, code); }
void XiaoMiSDKComponent::XiaoMiADVideoCallback(int code) { CallIfSet(ADVideoCallback, code); }
void XiaoMiSDKComponent::XiaoMiADInsterVideoCallback(int code) { CallIfSet(ADInsterVideoCallback, code); }
void XiaoMiSDKComponent::XiaoMiLoginCallback(int code) { CallIfSet(HWLoginCallback, code); }

// Takes no string and sends null, which the bridge receives as no value rather than as an empty
// text.
void OhayooSDKComponent::OhayooCommon(int eventid) { SendCommon(eventid, std::nullopt); }
void OhayooSDKComponent::OhayooADInit(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("AD init", EVENT_INITAD, strJson, ADInitCallback, std::move(callback));
}
void OhayooSDKComponent::OhayooGameCenterInit(const SDKString& str, SDKCallback callback) {
    SendWithCallback("GameCenter Init", EVENT_INITGAMECENTER, str, GameCenterCallback, std::move(callback));
}
// Uses EVENT_OYLOGIN like the XiaoMi member, whereas the HUAWEI and HONOR logins use
// EVENT_HWLOGIN; all four store into a field named HWLoginCallback.
void OhayooSDKComponent::OhayooLogin(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("Login", EVENT_OYLOGIN, strJson, HWLoginCallback, std::move(callback));
}
void OhayooSDKComponent::OhayooADVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("video play ", EVENT_ADVIDEO, str, ADVideoCallback, std::move(callback));
}
void OhayooSDKComponent::OhayooADInitCallback(int code) { CallIfSet(ADInitCallback, code); }
void OhayooSDKComponent::OhayooGameCenterCallback(int code) { CallIfSet(GameCenterCallback, code); }
void OhayooSDKComponent::OhayooADVideoCallback(int code) { CallIfSet(ADVideoCallback, code); }
void OhayooSDKComponent::OhayooADInsterVideoCallback(int code) { CallIfSet(ADInsterVideoCallback, code); }
void OhayooSDKComponent::OhayooLoginCallback(int code) { CallIfSet(HWLoginCallback, code); }

// As with Ohayoo, there is no string parameter, so a numbered request that needs data has to go
// through the base class's Common.
void HONORSDKComponent::HONORCommon(int eventid) { SendCommon(eventid, std::nullopt); }
void HONORSDKComponent::HONORADInit(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("AD init", EVENT_INITAD, strJson, ADInitCallback, std::move(callback));
}
void HONORSDKComponent::HONORGameCenterInit(const SDKString& str, SDKCallback callback) {
    SendWithCallback("GameCenter Init", EVENT_INITGAMECENTER, str, GameCenterCallback, std::move(callback));
}
// The method is spelled HONORILogin, unlike its reply entry point HONORLoginCallback; both work on
// HWLoginCallback.
void HONORSDKComponent::HONORILogin(const SDKString& strJson, SDKCallback callback) {
    SendWithCallback("Login", EVENT_HWLOGIN, strJson, HWLoginCallback, std::move(callback));
}
void HONORSDKComponent::HONORADVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("video play ", EVENT_ADVIDEO, str, ADVideoCallback, std::move(callback));
}
void HONORSDKComponent::HONORADInsterVideoPlay(const SDKString& str, SDKCallback callback) {
    SendWithCallback("inster video play ", EVENT_ADINSERTVIDEO, str, ADInsterVideoCallback, std::move(callback));
}
void HONORSDKComponent::HONORADInitCallback(int code) { CallIfSet(ADInitCallback, code); }
void HONORSDKComponent::HONORGameCenterCallback(int code) { CallIfSet(GameCenterCallback, code); }
void HONORSDKComponent::HONORADVideoCallback(int code) { CallIfSet(ADVideoCallback, code); }
void HONORSDKComponent::HONORADInsterVideoCallback(int code) { CallIfSet(ADInsterVideoCallback, code); }
void HONORSDKComponent::HONORLoginCallback(int code) { CallIfSet(HWLoginCallback, code); }

} // namespace Varn

// The bodies are empty: these types list no fields or methods for reflection, so the callback
// fields are filled by requests in code.
ENGINE_REFLECT(Varn::HUAWEISDKComponent) {}
ENGINE_REFLECT(Varn::VIVOSDKComponent) {}
ENGINE_REFLECT(Varn::OPPOSDKComponent) {}
ENGINE_REFLECT(Varn::XiaoMiSDKComponent) {}
ENGINE_REFLECT(Varn::OhayooSDKComponent) {}
ENGINE_REFLECT(Varn::HONORSDKComponent) {}
