#pragma once
// Switches scenes behind the loading window: announces each stage on the event bus, keeps the
// loading window up at least four seconds of game time while the scene loads, then switches
// the window groups of the new scene. Survives scene changes.
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/Singleton.h"

#include <functional>

class LoadingWnd;

class ScenarioMgr : public SingletonMono<ScenarioMgr> {
    ENGINE_TYPE(ScenarioMgr, ::engine::Component)
public:
    using Callback = std::function<void()>;
    // Shown once after a switch when the settings store was found corrupt and started afresh.
    static const char* const SETTINGS_RESET_TOAST;

    // Build index of the active scene.
    int CurrentScenario() const;
    // The switch routine for a target; the caller starts it (on this manager).
    engine::Routine LoadScenario(ScenarioEnum target, float delayTime = 0.0f, Callback before = nullptr, Callback after = nullptr);
    // Creates the switch routine and starts it here.
    void SwitchScenario(ScenarioEnum target, float delayTime = 0.0f, Callback before = nullptr, Callback after = nullptr);
    void RestartCurrentScenario(float delayTime = 0.0f, Callback before = nullptr, Callback after = nullptr);
    // To the next scene, or to Level1 after the last one.
    void LoadNextScenario(float delayTime = 0.0f, Callback before = nullptr, Callback after = nullptr);
    // SwitchScenario by build index (for scripts).
    void SwitchTo(int scene);

    bool StartLoadTargetScene = false;

private:
    engine::Ref<LoadingWnd> loadingWnd;
    float time = 0.0f;
};
