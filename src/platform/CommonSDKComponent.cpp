/*
 * Carries numbered requests from the game to the host and sets up the object that receives the
 * host's messages. Awake runs Init, which must come before sending, since without a host reference
 * requests are refused. A request then either goes out at once or waits in m_held until consent is
 * stored, when SendHeld passes the waiting ones through the same send method again.
 */
#include "platform/CommonSDKComponent.h"

#include "platform/Consent.h"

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
    // A repeated Init keeps the existing receiver and only fetches the current host again; a
    // second receiver would compete for the same name.
    if (!m_PlatformObject.Get()) {
        engine::World& world = engine::World::Current();
        // The name is given at creation because the helper registers itself under its object's
        // name in its own Awake.
        engine::GameObject* go = world.CreateGameObject(PLATFORM_OBJECT_NAME);
        go->SetHidden(true);
        world.KeepAcrossSceneLoads(go);
        m_PlatformObject = go;
        m_CommonSDKHelper = go->AddComponent<CommonSDKHelper>();
    }
    m_GameHelperJavaClass = engine::Host::Current();
    engine::Log::Info("Platform Init com.mqrdv.minigame.MessageMaster");
}

bool CommonSDKComponent::SendVesperMessageToPlatform(int iMsgId, const Varn::SDKString& strJson) {
    if (!m_GameHelperJavaClass) return false;
    if (!m_GameHelperJavaClass->Connected()) {
        engine::Log::Warning("SendVesperMessageToPlatform in vesper:" + std::to_string(iMsgId) +
                             " dropped: the host is gone");
        return false;
    }
    if (iMsgId != PRIVACY_POLICY_ID && !Varn::Consent::Given()) {
        // Nothing but the channel information (and the privacy policy the player asks to
        // read) goes to the host before the player's consent.
        engine::Log::Info("SendVesperMessageToPlatform in vesper:" + std::to_string(iMsgId) +
                          " held until the privacy consent");
        // Only the first held request registers a callback, as one SendHeld empties the whole
        // list. The callback holds a Ref and tests it, since this component may be gone by the
        // time consent comes.
        if (m_held.empty()) {
            engine::Ref<CommonSDKComponent> self(this);
            Varn::Consent::WhenGiven([self] {
                if (CommonSDKComponent* bridge = self.Get()) bridge->SendHeld();
            });
        }
        m_held.push_back({iMsgId, strJson});
        return true;
    }
    engine::Log::Info("SendVesperMessageToPlatform in vesper:" + std::to_string(iMsgId));
    // A null text is sent as no text at all, which the host can tell from an empty string.
    m_GameHelperJavaClass->SendRequest(iMsgId, strJson ? std::optional<std::string_view>(*strJson) : std::nullopt);
    return true;
}

void CommonSDKComponent::SendHeld() {
    // The list is moved out before the loop because the send method can append to m_held, which
    // would invalidate the iteration.
    std::vector<Held> held = std::move(m_held);
    m_held.clear();
    for (const Held& h : held) SendVesperMessageToPlatform(h.id, h.text);
}

std::string CommonSDKComponent::GetPlatformInfo() {
    if (!m_GameHelperJavaClass) {
        engine::Log::Info("不存在安卓对象");
        return "";
    }
    return m_GameHelperJavaClass->GetInfo();
}
