/*
 * Finds the platform components on the entry object's children, keeps them in class-level
 * references and drives the start-up. Awake fills the registry and Start then reads the host's
 * channel information through it, so the lookup has to come first. Once consent is given, the
 * cloud config download and the UI's start-up chain are both set going. The results land in
 * PlatformMessage: the channel fields from the bridge's JSON, and mNetSwitch from the downloaded
 * text, which is searched with the channel stored earlier.
 */
#include "platform/GameEntry.h"

#include "platform/CloudConfig.h"
#include "platform/CommonSDKComponent.h"
#include "platform/Consent.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/net/WebRequest.h"


ENGINE_REFLECT(Varn::GameEntry) { Method("InitCustomComponents", &Varn::GameEntry::InitCustomComponents); }

namespace Varn {

// These stay empty until InitCustomComponents runs. The accessors below hand out whatever Get()
// yields, so callers test for null before use.
engine::Ref<CommonSDKComponent> GameEntry::s_CommonSDK;
engine::Ref<VIVOSDKComponent> GameEntry::s_VIVOSDK;
engine::Ref<HUAWEISDKComponent> GameEntry::s_HUAWEISDK;
engine::Ref<OPPOSDKComponent> GameEntry::s_OPPOSDK;
engine::Ref<OhayooSDKComponent> GameEntry::s_OhayooSDK;
engine::Ref<XiaoMiSDKComponent> GameEntry::s_XiaoMiSDK;
engine::Ref<UIComponent> GameEntry::s_UI;
engine::Ref<SceneComponent> GameEntry::s_Scene;

::CommonSDKComponent* GameEntry::CommonSDK() { return s_CommonSDK.Get(); }
VIVOSDKComponent* GameEntry::VIVOSDK() { return s_VIVOSDK.Get(); }
HUAWEISDKComponent* GameEntry::HUAWEISDK() { return s_HUAWEISDK.Get(); }
OPPOSDKComponent* GameEntry::OPPOSDK() { return s_OPPOSDK.Get(); }
OhayooSDKComponent* GameEntry::OhayooSDK() { return s_OhayooSDK.Get(); }
XiaoMiSDKComponent* GameEntry::XiaoMiSDK() { return s_XiaoMiSDK.Get(); }
UIComponent* GameEntry::UI() { return s_UI.Get(); }
SceneComponent* GameEntry::Scene() { return s_Scene.Get(); }

namespace {

// Takes the first direct child with the name and stops there: a second child of the same name is
// not tried, even when the first lacks the component. Either kind of miss returns null, after a
// warning that tells the two apart.
template <class T>
T* FromChild(engine::GameObject* self, const char* name) {
    for (engine::GameObject* child : self->Children())
        if (child->Name() == name) {
            T* c = child->GetComponent<T>();
            if (!c) engine::Log::Warning(std::string("GameEntry: child '") + name + "' has no " + T::StaticType().name);
            return c;
        }
    engine::Log::Warning(std::string("GameEntry: no child '") + name + "'");
    return nullptr;
}

} // namespace

void GameEntry::Awake() {
    // The registry's users live in later scenes: the entry and its children stay.
    engine::World::Current().KeepAcrossSceneLoads(GetGameObject());
    // Has to be done before Start, which reads the bridge through CommonSDK(): with an empty
    // registry GetPlatformInfoSave would return without reading anything.
    InitCustomComponents();
}

// Each registry field is assigned on every call, so running this again replaces old entries, with
// empty ones where a lookup fails.
void GameEntry::InitCustomComponents() {
    engine::GameObject* self = GetGameObject();
    s_UI = FromChild<UIComponent>(self, "Canvas");
    s_CommonSDK = FromChild<CommonSDKComponent>(self, "CommonSDK");
    s_VIVOSDK = FromChild<VIVOSDKComponent>(self, "VIVOSDK");
    s_OPPOSDK = FromChild<OPPOSDKComponent>(self, "OPPOSDK");
    s_HUAWEISDK = FromChild<HUAWEISDKComponent>(self, "HUAWEISDK");
    s_OhayooSDK = FromChild<OhayooSDKComponent>(self, "OhayooSDK");
    s_XiaoMiSDK = FromChild<XiaoMiSDKComponent>(self, "XiaoMiSDK");
    s_Scene = FromChild<SceneComponent>(self, "SceneMgr");
}

// Vendor(3) returns HUAWEISDK(), which is itself null if that child was not found, so a null
// result does not prove that the id is unknown.
VendorSDKComponent* GameEntry::Vendor(int32_t platformId) {
    switch (platformId) {
        case PlatformMessage::PLATFORM_OPPO:
            return OPPOSDK();
        case PlatformMessage::PLATFORM_VIVO:
            return VIVOSDK();
        case PlatformMessage::PLATFORM_HUAWEI:
            return HUAWEISDK();
        case PlatformMessage::PLATFORM_Ohayoo:
            return OhayooSDK();
        case PlatformMessage::PLATFORM_XiaoMi:
            return XiaoMiSDK();
        default:
            return nullptr; // Honor (6) has no component in the registry
    }
}

void GameEntry::Start() {
    // Only the channel information is asked before the player's consent; the cloud text config
    // and the platform chain wait for it (a start with consent stored runs them at once).
    GetPlatformInfoSave();
    if (!Consent::Given())
        engine::Log::Info("GameEntry: waiting for the privacy consent before the platform start-up and the "
                          "fetch of the cloud config");
    // The callback may run long after this frame, so it holds a reference it can test instead of a
    // bare this. If the entry is gone by then, nothing starts.
    engine::Ref<GameEntry> self(this);
    Consent::WhenGiven([self] {
        if (GameEntry* entry = self.Get()) entry->StartAfterConsent();
    });
}

void GameEntry::StartAfterConsent() {
    // The download is not awaited here, so the UI chain starts without knowing the final
    // mNetSwitch.
    StartRoutine(GetRequest());
    if (UIComponent* ui = UI()) ui->OnShow();
}

void GameEntry::GetPlatformInfoSave() {
    CommonSDKComponent* bridge = CommonSDK();
    if (!bridge) return;
    // Decides whether an empty answer below counts as a failure or as an ordinary run without a
    // host.
    const bool hasHost = bridge->m_GameHelperJavaClass != nullptr;
    // A host whose answer cannot be read says nothing about the build: the game must not take
    // it for the desktop (channel 0, rewarded videos granted at once).
    auto failed = [&](const std::string& why) {
        PlatformMessage::hostFailed = true;
        engine::Log::Error("GameEntry: the host's channel information cannot be used (" + why +
                           "); the channel stays unknown and rewarded videos are unavailable");
    };
    const std::string info = bridge->GetPlatformInfo();
    if (info.empty()) {
        if (hasHost) failed("no answer to getInfo");
        return;
    }
    const engine::Result<engine::Json> parsed = engine::ParseJson(info, "the host's channel information");
    if (parsed.HasError() || !parsed->is_object()) {
        failed("not a JSON object: " + (parsed.Ok() ? info.substr(0, 200) : parsed.Error()));
        return;
    }
    const engine::Json& j = *parsed;
    // A missing key silently keeps the target's current value; a value of the wrong type keeps it
    // too, but is logged.
    auto str = [&](const char* key, std::string& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_string())
            out = it->get<std::string>();
        else
            engine::Log::Warning(std::string("GameEntry: channel information \"") + key + "\" is not a string");
    };
    str("mServertype", PlatformMessage::mServertype);
    // The one member whose absence counts as a failure. A channel of 3 is stored; 3000000000 does
    // not fit in 32 bits, so hostFailed is set and mChannel keeps its earlier value. Either way
    // the two reads below still run.
    if (auto it = j.find("mChannel"); it == j.end())
        failed("no \"mChannel\"");
    else if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= INT32_MAX)
        PlatformMessage::mChannel = static_cast<int32_t>(it->get<int64_t>());
    else
        failed("\"mChannel\" is not a 32-bit integer: " + it->dump());
    str("mCompany", PlatformMessage::mCompany);
    str("mQQ", PlatformMessage::mQQ);
}

engine::Routine GameEntry::GetRequest() {
    const std::string url = PlatformMessage::url();
    if (url.empty()) {
        // A desktop run without the storage host is not a failed request.
        engine::Log::Info("cloud text config: platform.cloudConfigHost is not set; mNetSwitch stays " +
                          std::string(PlatformMessage::mNetSwitch ? "true" : "false"));
        co_return;
    }
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(url);
    co_await request;
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error("请求错误: " + request->Error());
        co_return;
    }
    std::string why;
    // The channel was stored by Start before this routine was started. The optional keeps "no
    // switch found" apart from a switch that was found and is false.
    const std::optional<bool> value = CloudConfig::SwitchFor(request->Body(), PlatformMessage::mChannel, &why);
    if (!value) {
        engine::Log::Warning("cloud text config: " + why + "; mNetSwitch stays " +
                             (PlatformMessage::mNetSwitch ? "true" : "false"));
        co_return;
    }
    // The only write to the switch in this routine: each earlier exit leaves it as it was, so a
    // failed download does not turn it off.
    PlatformMessage::mNetSwitch = *value;
}

} // namespace Varn
