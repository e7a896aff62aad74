#pragma once
// The game's end of the channel to the host application: sends numbered requests, asks the
// host once for its channel information, and owns the receiver object through which host
// messages arrive ("VesperGameObject4Platform" with its CommonSDKHelper). Lives on the game
// entry's child "CommonSDK". Main thread only.
#include "platform/CommonSDKHelper.h"
#include "platform/VendorSDKComponent.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Host;
}

class CommonSDKComponent : public engine::Component {
    ENGINE_TYPE(CommonSDKComponent, ::engine::Component)
public:
    // Name of the receiver object the host addresses.
    static constexpr const char* PLATFORM_OBJECT_NAME = "VesperGameObject4Platform";

    // The receiver object, created by the first Init and kept for the whole run.
    engine::Ref<engine::GameObject> m_PlatformObject;
    // The host activity; empty when there is no host (desktop).
    std::shared_ptr<engine::Host> m_GameHelperJavaClass;
    // The helper on the receiver object.
    engine::Ref<CommonSDKHelper> m_CommonSDKHelper;

    // Creates the receiver object when there is none and takes hold of the host.
    void Init();
    // Sends one request; without a host it returns at once, logging nothing; with a host that
    // is gone it logs that the request was dropped. Before the player's consent every request
    // but the privacy policy (-2) is held, and sent in order once the consent is stored. True
    // when the request went, or will go, to the host.
    bool SendVesperMessageToPlatform(int iMsgId, const Varn::SDKString& strJson);
    // The host's channel information (JSON text); "" (logging "不存在安卓对象") without a host.
    std::string GetPlatformInfo();

    // Creation hook: Init().
    void Awake() override;

    // The one request that may go before the player's consent: the host's privacy policy,
    // which the player asks to read on the agreement page.
    static constexpr int PRIVACY_POLICY_ID = -2;

private:
    // Requests made before the player's consent, sent in order once it is stored.
    struct Held {
        int id;
        Varn::SDKString text;
    };
    std::vector<Held> m_held;
    void SendHeld();
};
