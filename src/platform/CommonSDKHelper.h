#pragma once
// The receiver of host messages, on the object "VesperGameObject4Platform": each message is
// parsed on arrival and queued; every frame the queue is drained, oldest first, and each
// message goes by iMsgId / 100 to the vendor component of that platform in the game entry's
// registry (OPPO 1, Vivo 2, Huawei 3, Ohayoo 4, Xiaomi 5, every other value Huawei), whose
// HandlerCallBack gets the event id iMsgId % 100. Main thread only; a host on another thread
// hands its messages over through the engine's host-message delivery.
#include "platform/HostMessage.h"

#include "engine/core/Component.h"

#include <deque>
#include <string>
#include <string_view>

namespace Varn {
class VendorSDKComponent;
}

class CommonSDKHelper : public engine::Component {
    ENGINE_TYPE(CommonSDKHelper, ::engine::Component)
public:
    // Parsed host messages waiting for the next per-frame pass.
    std::deque<HostMessage> msgQueue;

    // One host message (a JSON text); a text that is not a JSON object is logged and dropped.
    void OnMessageFromPlatform2Vesper(std::string strJson);
    // The same, as the engine's host delivery hands it over: the text goes straight into
    // msgQueue (read once, no reflected call).
    void Receive(std::string_view strJson);
    // The per-frame pass: handles every queued message.
    void Update() override;
    // Creation: becomes the engine's direct receiver of the host's messages to
    // "VesperGameObject4Platform".OnMessageFromPlatform2Vesper; destruction gives that up.
    void Awake() override;
    void OnDestroy() override;

    // The vendor component a message of this platform part goes to (nullptr when absent).
    static Varn::VendorSDKComponent* VendorFor(int platformPart);
};
