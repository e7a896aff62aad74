/*
 * Queues parsed host messages on arrival and hands them to vendor components in the per-frame
 * Update, so a vendor's handler runs inside the frame pass and not inside the host's call. A
 * message that cannot be parsed, numbered or matched to a component is logged and dropped, and the
 * rest still go through.
 */
#include "platform/CommonSDKHelper.h"

#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

ENGINE_REFLECT(CommonSDKHelper) {
    Method("OnMessageFromPlatform2Vesper", &CommonSDKHelper::OnMessageFromPlatform2Vesper);
}

void CommonSDKHelper::OnMessageFromPlatform2Vesper(std::string strJson) {
    std::optional<HostMessage> m = HostMessage::Parse(strJson);
    if (!m) {
        engine::Log::Warning("host message is not a JSON object; dropped: " + strJson.substr(0, 200));
        return;
    }
    msgQueue.push_back(*m);
}

Varn::VendorSDKComponent* CommonSDKHelper::VendorFor(int platformPart) {
    using Varn::GameEntry;
    switch (platformPart) {
        case 1:
            return GameEntry::OPPOSDK();
        case 2:
            return GameEntry::VIVOSDK();
        case 3:
            return GameEntry::HUAWEISDK();
        case 4:
            return GameEntry::OhayooSDK();
        case 5:
            return GameEntry::XiaoMiSDK();
        default:
            return GameEntry::HUAWEISDK(); // Honor (6) and ids outside the scheme too
    }
}

void CommonSDKHelper::Update() {
    // Emptiness is tested again after each message, so one queued by a handler during the drain is
    // handled in this same pass.
    while (!msgQueue.empty()) {
        // Copied out because pop_front destroys the queued element, while the handler still needs
        // the message.
        const HostMessage m = msgQueue.front();
        msgQueue.pop_front();
        if (!m.iMsgId) {
            engine::Log::Warning("host message without an integer iMsgId; dropped");
            continue;
        }
        // Both truncate toward zero: -2 is platform part 0, event id -2.
        const int platformPart = *m.iMsgId / 100;
        // For example, 203 gives platform part 2 and event id 3, so the Vivo component gets event
        // 3.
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
