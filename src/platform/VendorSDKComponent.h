#pragma once
// The family of vendor SDK components: each turns typed requests into message ids of its
// platform (base + event id), sends them through the bridge, keeps the caller's callback in
// the field of that event and, when the bridge's per-frame pass hands it the host's reply,
// calls the field with the reply's result code. The members differ only in their platform
// base, their name prefix, their operations and the events they dispatch: the behaviour is
// written once here, each member declares its fields and its dispatch table.
//
// Each field keeps only the latest request's callback, and keeps it after calling it: a
// second request before the reply replaces the first callback, a second reply calls it again
// (a caller that must act once per request guards itself). Main thread only.
#include "platform/HostMessage.h"

#include "engine/core/Component.h"

#include <functional>
#include <optional>
#include <string>

namespace Varn {

// A callback of a vendor request: receives the host's result code (1 = success).
using SDKCallback = std::function<void(int)>;
// A request's string: a JSON text, "" or none (null).
using SDKString = std::optional<std::string>;

class VendorSDKComponent : public engine::Component {
    ENGINE_TYPE(VendorSDKComponent, ::engine::Component)
public:
    static constexpr int EVENT_INITAD = 1;
    static constexpr int EVENT_INITGAMECENTER = 2;
    static constexpr int EVENT_ADBANNER = 3;
    static constexpr int EVENT_ADINSERT = 4;
    static constexpr int EVENT_ADVIDEO = 5;
    static constexpr int EVENT_ADKAIPING = 6;

    // The reply for eventId: a dispatched event reads "iPararm1" and calls its field when set;
    // any other event id writes "PlatformMessage.PLATFORM_<X> No EventId:<id>" as an error.
    void HandlerCallBack(int eventId, const HostMessage& message);

    // What distinguishes a member.
    struct Family {
        const char* prefix;           // "HUAWEI": operation names and log texts
        int base;                     // platform base: 100 x platform id
        const char* platformConstant; // "PLATFORM_HUAWEI", for the error line
    };
    virtual const Family& GetFamily() const = 0;

    // The family's requests without the member's prefix, for callers that pick the member by
    // platform id (GameEntry::Vendor): a plain numbered request (<P>Common), and a rewarded
    // video (<P>ADVideoPlay; false, sending nothing, for a member without one). Each returns
    // whether the request went to the host.
    bool Common(int eventid, const SDKString& str);
    bool ADVideoPlay(const SDKString& str, SDKCallback callback);

protected:
    // The field a reply for eventId goes to; nullptr for events the member does not dispatch.
    virtual SDKCallback* CallbackFor(int eventId) = 0;
    // "<P> <P>Common =>"<eventid>, then sends base + eventid with str.
    bool SendCommon(int eventid, const SDKString& str);
    // "<P> <what> =>"<str>, stores cb in field, then sends base + eventId with str.
    bool SendWithCallback(const char* what, int eventId, const SDKString& str, SDKCallback& field, SDKCallback cb);
    // Calls field with code when it is set.
    static void CallIfSet(const SDKCallback& field, int code);
};

// The dispatch table of a member, from its static ROUTES (event id -> field).
template <class Self>
class VendorSDK : public VendorSDKComponent {
protected:
    struct Route {
        int eventId;
        SDKCallback Self::*field;
    };
    SDKCallback* CallbackFor(int eventId) override {
        for (const Route& r : Self::Routes())
            if (r.eventId == eventId) return &(static_cast<Self*>(this)->*r.field);
        return nullptr;
    }
    const Family& GetFamily() const override { return Self::FAMILY; }
};

} // namespace Varn
