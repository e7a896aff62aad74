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
    // Sends one request; without a host it returns at once, logging nothing.
    void SendVesperMessageToPlatform(int iMsgId, const Varn::SDKString& strJson);
    // The host's channel information (JSON text); "" (logging "不存在安卓对象") without a host.
    std::string GetPlatformInfo();

    // Creation hook: Init().
    void Awake() override;
};
