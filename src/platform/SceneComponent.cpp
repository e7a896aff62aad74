/*
 * Switches scenes through one shared routine: both LoadSceneAsync overloads record the target in
 * the fields, and LoadingScreen reads it back from there. It first marks the platform root to
 * survive the load, then resolves a name to a build index if needed and waits frame by frame until
 * the load is done. An unknown name or index is logged and the current scene stays.
 */
#include "platform/SceneComponent.h"

#include "platform/GameEntry.h"
#include "platform/UIComponent.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

ENGINE_REFLECT(Varn::SceneComponent) {
    using T = Varn::SceneComponent;
    Field("sceneName", &T::sceneName);
    Field("sceneID", &T::sceneID);
    Field("IsID", &T::IsID);
    // The two overloads are registered under separate names, and the cast selects which one each
    // name means.
    Method("LoadSceneAsyncById", static_cast<void (T::*)(int)>(&T::LoadSceneAsync));
    Method("LoadSceneAsyncByName", static_cast<void (T::*)(std::string)>(&T::LoadSceneAsync));
}

namespace Varn {

void SceneComponent::LoadSceneAsync(int id) {
    IsID = true;
    sceneID = id;
    StartRoutine(LoadingScreen());
}

void SceneComponent::LoadSceneAsync(std::string name) {
    IsID = false;
    sceneName = std::move(name);
    StartRoutine(LoadingScreen());
}

engine::Routine SceneComponent::LoadingScreen() {
    if (UIComponent* ui = GameEntry::UI())
        if (engine::GameObject* root = ui->mysdk.Get()) engine::World::Current().KeepAcrossSceneLoads(root);
    int index = sceneID;
    if (!IsID) {
        index = -1;
        // The scan does not stop at a match, so if two scenes share the name the one with the
        // highest index is loaded.
        for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
            if (engine::SceneManager::SceneName(i) == sceneName) index = i;
        if (index < 0) {
            engine::Log::Error("SceneComponent: no scene named '" + sceneName + "' in the build list");
            co_return;
        }
    }
    auto load = engine::SceneManager::LoadSceneAsync(index);
    if (!load) {
        engine::Log::Error("SceneComponent: no scene with build index " + std::to_string(index));
        co_return;
    }
    while (!load->IsDone()) co_await engine::NextFrame();
}

} // namespace Varn
