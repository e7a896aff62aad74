#pragma once
// The start scene's entry object. On creation it gathers the platform components on its
// children into a class-level registry (the only way other parts reach the bridge and the
// vendor components); on its first frame it reads the host's channel information into
// PlatformMessage, starts fetching the cloud text config and starts the platform start-up
// chain (UIComponent::OnShow). Its object survives scene loads, so the registry stays usable
// in the menu and the levels.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <cstdint>

class CommonSDKComponent;
struct ClassStateReset;

namespace Varn {

class VendorSDKComponent;
class VIVOSDKComponent;
class HUAWEISDKComponent;
class OPPOSDKComponent;
class OhayooSDKComponent;
class XiaoMiSDKComponent;
class UIComponent;
class SceneComponent;

class GameEntry : public engine::Component {
    ENGINE_TYPE(GameEntry, ::engine::Component)
public:
    // The registry (empty when the child or its component is missing, or gone).
    static CommonSDKComponent* CommonSDK();
    static VIVOSDKComponent* VIVOSDK();
    static HUAWEISDKComponent* HUAWEISDK();
    static OPPOSDKComponent* OPPOSDK();
    static OhayooSDKComponent* OhayooSDK();
    static XiaoMiSDKComponent* XiaoMiSDK();
    static UIComponent* UI();
    static SceneComponent* Scene();
    // The vendor component of a platform id (1 OPPO, 2 Vivo, 3 Huawei, 4 Ohayoo, 5 Xiaomi);
    // nullptr for any other id or when the component is missing. The one mapping from
    // platform ids to vendor components.
    static VendorSDKComponent* Vendor(int32_t platformId);

    // Looks up the direct children "Canvas", "CommonSDK", "VIVOSDK", "OPPOSDK", "HUAWEISDK",
    // "OhayooSDK", "XiaoMiSDK", "SceneMgr" in that order and stores their components.
    void InitCustomComponents();
    // Reads the host's channel information into PlatformMessage.
    void GetPlatformInfoSave();
    // After the player's consent: the cloud text config and the platform start-up chain.
    void StartAfterConsent();
    // Fetches the cloud text config and stores the channel's switch in PlatformMessage.mNetSwitch.
    engine::Routine GetRequest();

    void Awake() override;
    void Start() override;


private:
    // Tests put the class state back through ClassStateReset (tests/support/ClassState.h).
    friend struct ::ClassStateReset;

    static engine::Ref<CommonSDKComponent> s_CommonSDK;
    static engine::Ref<VIVOSDKComponent> s_VIVOSDK;
    static engine::Ref<HUAWEISDKComponent> s_HUAWEISDK;
    static engine::Ref<OPPOSDKComponent> s_OPPOSDK;
    static engine::Ref<OhayooSDKComponent> s_OhayooSDK;
    static engine::Ref<XiaoMiSDKComponent> s_XiaoMiSDK;
    static engine::Ref<UIComponent> s_UI;
    static engine::Ref<SceneComponent> s_Scene;
};

} // namespace Varn
