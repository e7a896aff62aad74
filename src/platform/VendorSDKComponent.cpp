/*
 * Carries a vendor component's requests to the host and the host's replies back to the stored
 * callbacks. A request adds the event id to the platform base from GetFamily, stores its callback
 * in the event's field if it has one, and goes out through the bridge. The reply comes in through
 * HandlerCallBack, which finds the same field again through CallbackFor.
 */
#include "platform/VendorSDKComponent.h"

#include "platform/CommonSDKComponent.h"
#include "platform/GameEntry.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

namespace Varn {

void VendorSDKComponent::HandlerCallBack(int eventId, const HostMessage& message) {
    SDKCallback* field = CallbackFor(eventId);
    const Family& f = GetFamily();
    if (!field) {
        engine::Log::Error(std::string("PlatformMessage.") + f.platformConstant +
                           " No EventId:" + std::to_string(eventId));
        return;
    }
    // A code of 0 counts as present and is passed on; only a missing value drops the reply,
    // leaving the callback stored.
    if (!message.iPararm1) {
        engine::Log::Warning(std::string(f.prefix) + " reply for event " + std::to_string(eventId) +
                             " has no integer iPararm1; dropped");
        return;
    }
    CallIfSet(*field, *message.iPararm1);
}

bool VendorSDKComponent::Common(int eventid, const SDKString& str) { return SendCommon(eventid, str); }

// A member without a route for EVENT_ADVIDEO returns false here, before anything is logged or
// stored, and the callback is never run.
bool VendorSDKComponent::ADVideoPlay(const SDKString& str, SDKCallback callback) {
    SDKCallback* field = CallbackFor(EVENT_ADVIDEO);
    if (!field) return false;
    return SendWithCallback("video play ", EVENT_ADVIDEO, str, *field, std::move(callback));
}

bool VendorSDKComponent::SendCommon(int eventid, const SDKString& str) {
    const Family& f = GetFamily();
    engine::Log::Info(std::string(f.prefix) + " " + f.prefix + "Common =>" + std::to_string(eventid));
    CommonSDKComponent* bridge = GameEntry::CommonSDK();
    return bridge && bridge->SendVesperMessageToPlatform(f.base + eventid, str);
}

bool VendorSDKComponent::SendWithCallback(const char* what, int eventId, const SDKString& str, SDKCallback& field,
                                          SDKCallback cb) {
    const Family& f = GetFamily();
    engine::Log::Info(std::string(f.prefix) + " " + what + " =>" + (str ? *str : std::string()));
    // Stored before sending, so no reply can find the field empty because of ordering.
    field = std::move(cb);
    // Without a bridge the result is false, but the new callback has already replaced the old one
    // in the field.
    CommonSDKComponent* bridge = GameEntry::CommonSDK();
    return bridge && bridge->SendVesperMessageToPlatform(f.base + eventId, str);
}

void VendorSDKComponent::CallIfSet(const SDKCallback& field, int code) {
    if (!field) return;
    // A copy runs: the callback may make a new request that replaces this very field.
    const SDKCallback run = field;
    run(code);
}

} // namespace Varn

ENGINE_REFLECT(Varn::VendorSDKComponent) {}
