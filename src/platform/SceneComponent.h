#pragma once
// Loads a scene asynchronously behind a timed routine, by build index or by name; on the game
// entry's child "SceneMgr". The platform objects (UIComponent::mysdk) are kept across the load.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace Varn {

class SceneComponent : public engine::Component {
    ENGINE_TYPE(SceneComponent, ::engine::Component)
public:
    std::string sceneName = "";
    int32_t sceneID = 1;
    bool IsID = true; // load by build index (true) or by name (false)

    void LoadSceneAsync(int sceneID);
    void LoadSceneAsync(std::string sceneName);
    engine::Routine LoadingScreen();
};

} // namespace Varn
