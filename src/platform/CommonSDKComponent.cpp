/*
 * Connects the game to its host: Init sets up the receiving object for incoming messages and
 * stores the current host, through which requests and the information query then go out. Until
 * Init has stored a host, both outgoing calls return early.
 */
#include "platform/CommonSDKComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"

ENGINE_REFLECT(CommonSDKComponent) {
    Field("m_PlatformObject", &CommonSDKComponent::m_PlatformObject);
    Field("m_CommonSDKHelper", &CommonSDKComponent::m_CommonSDKHelper);
    Method("Init", &CommonSDKComponent::Init);
}

void CommonSDKComponent::Awake() { Init(); }

void CommonSDKComponent::Init() {
    // Makes a repeated Init harmless to the receiver: while the object lives it is reused, and
    // just the host pointer is fetched again.
    if (!m_PlatformObject.Get()) {
        engine::World& world = engine::World::Current();
        engine::GameObject* go = world.CreateGameObject(PLATFORM_OBJECT_NAME);
        go->SetHidden(true);
        world.KeepAcrossSceneLoads(go);
        m_PlatformObject = go;
        m_CommonSDKHelper = go->AddComponent<CommonSDKHelper>();
    }
    m_GameHelperJavaClass = engine::Host::Current();
    engine::Log::Info("Platform Init com.mqrdv.minigame.MessageMaster");
}

void CommonSDKComponent::SendVesperMessageToPlatform(int iMsgId, const Varn::SDKString& strJson) {
    if (!m_GameHelperJavaClass) return;
    engine::Log::Info("SendVesperMessageToPlatform in vesper:" + std::to_string(iMsgId));
    // An unset strJson is passed as nullopt, which stays distinct from an empty text.
    m_GameHelperJavaClass->SendRequest(iMsgId, strJson ? std::optional<std::string_view>(*strJson) : std::nullopt);
}

std::string CommonSDKComponent::GetPlatformInfo() {
    if (!m_GameHelperJavaClass) {
        engine::Log::Info("不存在安卓对象");
        return "";
    }
    return m_GameHelperJavaClass->GetInfo();
}
