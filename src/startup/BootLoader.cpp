#include "startup/BootLoader.h"

#include "engine/core/Reflect.h"
#include "foundation/ScenarioMgr.h"

ENGINE_REFLECT(BootLoader) {
    Field("delay", &BootLoader::delay);
    Field("target", &BootLoader::target);
    Method("Go", &BootLoader::Go);
}

void BootLoader::Start() { Invoke("Go", delay); }

void BootLoader::Go() { ScenarioMgr::Instance()->SwitchTo(target); }
