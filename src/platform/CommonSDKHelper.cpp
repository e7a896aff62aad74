/*
 * Receives text messages from the host and routes each to a vendor component. Arrival and handling
 * are separate: Receive only parses and queues, and Update later empties the queue, so vendor code
 * runs in the frame pass and not inside the host's delivery. Awake registers the receiver under
 * the object's name and OnDestroy removes it under the same name, so the object must not be
 * renamed in between.
 */
#include "platform/CommonSDKHelper.h"

#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/PlatformMessage.h"

#include "engine/core/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Ref.h"
#include "engine/host/Host.h"

ENGINE_REFLECT(CommonSDKHelper) {
    Method("OnMessageFromPlatform2Vesper", &CommonSDKHelper::OnMessageFromPlatform2Vesper);
}

namespace {
constexpr const char* kReceiverMethod = "OnMessageFromPlatform2Vesper";
constexpr size_t kMaxShown = 200; // a dropped message is quoted up to this many bytes
} // namespace

void CommonSDKHelper::Awake() {
    // The callback can outlive this component, so it holds a Ref and checks it on each message
    // instead of capturing this; a disabled or dying helper takes no messages either.
    engine::Ref<CommonSDKHelper> self(this);
    engine::Host::SetReceiver(GetGameObject()->Name(), kReceiverMethod, [self](std::string_view text) {
        CommonSDKHelper* helper = self.Get();
        if (helper && helper->Enabled() && !helper->IsDestroying())
            helper->Receive(text);
        else
            engine::Log::Warning("host message dropped: the receiver is not active");
    });
}

void CommonSDKHelper::OnDestroy() { engine::Host::SetReceiver(GetGameObject()->Name(), kReceiverMethod, nullptr); }

void CommonSDKHelper::OnMessageFromPlatform2Vesper(std::string strJson) { Receive(strJson); }

// Only the JSON form is checked here; an object without a usable iMsgId is still queued and is
// dropped in Update.
void CommonSDKHelper::Receive(std::string_view strJson) {
    std::optional<HostMessage> m = HostMessage::Parse(strJson);
    if (!m) {
        engine::Log::Warning("host message is not a JSON object; dropped: " + std::string(strJson.substr(0, kMaxShown)));
        return;
    }
    msgQueue.push_back(*m);
}

Varn::VendorSDKComponent* CommonSDKHelper::VendorFor(int platformPart) {
    using Varn::GameEntry;
    // Honor (6) and ids outside the scheme go to the Huawei component.
    if (Varn::VendorSDKComponent* vendor = GameEntry::Vendor(platformPart)) return vendor;
    // A platform from the known range whose component is absent yields nullptr, so its messages
    // are not handed to another vendor's component by mistake.
    const bool known = platformPart >= Varn::PlatformMessage::PLATFORM_OPPO &&
                       platformPart <= Varn::PlatformMessage::PLATFORM_XiaoMi;
    return known ? nullptr : GameEntry::HUAWEISDK();
}

void CommonSDKHelper::Update() {
    // Each message is copied out and removed before it is handled, so a handler may cause new ones
    // to be queued; these are handled in this same pass.
    while (!msgQueue.empty()) {
        const HostMessage m = msgQueue.front();
        msgQueue.pop_front();
        if (!m.iMsgId) {
            engine::Log::Warning("host message without an integer iMsgId; dropped");
            continue;
        }
        // Both truncate toward zero: -2 is platform part 0, event id -2.
        const int platformPart = *m.iMsgId / 100;
        // For example, 305 goes to part 3 with event id 5. For -2 the part is 0, which is outside
        // the known range and so falls back to the Huawei component unless the registry has an
        // entry for 0.
        const int eventId = *m.iMsgId % 100;
        Varn::VendorSDKComponent* vendor = VendorFor(platformPart);
        if (!vendor) {
            engine::Log::Warning("host message " + std::to_string(*m.iMsgId) +
                                 " has no vendor component to go to; dropped");
            continue;
        }
        vendor->HandlerCallBack(eventId, m);
    }
}
