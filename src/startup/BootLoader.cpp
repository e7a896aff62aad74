#include "startup/BootLoader.h"

#include "engine/core/Reflect.h"
#include "foundation/ScenarioMgr.h"
#include "platform/PlatformMessage.h"

ENGINE_REFLECT(BootLoader) {
    Field("delay", &BootLoader::delay);
    Field("target", &BootLoader::target);
    Method("Go", &BootLoader::Go);
}

void BootLoader::Start() { Invoke("Go", delay); }

void BootLoader::Go() {
    // On Huawei the platform chain itself loads the menu after its login.
    using Varn::PlatformMessage;
    if (PlatformMessage::mChannel == PlatformMessage::PLATFORM_HUAWEI && PlatformMessage::mServertype != PlatformMessage::SERVER_DEV)
        return;
    ScenarioMgr::Instance()->SwitchTo(target);
}
