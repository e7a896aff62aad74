#include "controls/SoundEffects.h"

#include "engine/core/Reflect.h"
#include "engine/core/World.h"

namespace SoundEffects {

bool Play(const std::string& clipName) {
    // Looked up by name so the controls and gameplay do not depend on the audio manager's
    // header: a build or scene without it simply stays silent.
    const engine::TypeInfo* type = engine::TypeRegistry::Find("AudioManager");
    engine::World* world = engine::World::TryCurrent();
    if (!type || !world) return false;
    const auto managers = world->FindObjectsOfType(*type);
    if (managers.empty()) return false;
    engine::Component* manager = managers.front();
    const engine::MethodInfo* play = manager->GetType().FindMethod("PlaySFX");
    if (!play) return false;
    return play->call(manager, engine::Json::array({clipName, 1.0, 0.0, 0.0, false}));
}

}  // namespace SoundEffects
