#pragma once
// Switches scenes behind the loading window: announces each stage on the event bus, keeps the
// loading window up at least four seconds of game time while the scene loads, then switches
// the window groups of the new scene. Survives scene changes. One switch runs at a time: a
// request made while another switch runs waits for its turn and then gets its own loading
// window and its own minimum time; a request for the scene that the last running or waiting
// switch is already heading to is dropped (a second tap on a start button).
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/Singleton.h"

#include <functional>
#include <vector>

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
    engine::Routine LoadScenario(ScenarioEnum target, float delayTime = 0.0f, Callback before = nullptr,
                                 Callback after = nullptr);
    // Creates the switch routine and starts it here.
    void SwitchScenario(ScenarioEnum target, float delayTime = 0.0f, Callback before = nullptr,
                        Callback after = nullptr);
    void RestartCurrentScenario(float delayTime = 0.0f, Callback before = nullptr, Callback after = nullptr);
    // To the next scene, or to Level1 after the last one.
    void LoadNextScenario(float delayTime = 0.0f, Callback before = nullptr, Callback after = nullptr);
    // SwitchScenario by build index (for scripts).
    void SwitchTo(int scene);
    // Scene loads completed by switches so far (tells one visit of a level from the next).
    int Loads() const { return loads; }
    // True while a switch runs or waits for its turn.
    bool Switching() const { return !pending.empty(); }
    // Scene to go on to once the menu has been reached for the first time (--scene N for a
    // level: the player's road start -> menu -> level N). 0 or 1: nothing more.
    static void SetStartScene(int scene) { startScene = scene; }

    bool StartLoadTargetScene = false;

private:
    struct Pending {
        int ticket;
        ScenarioEnum target;
    };
    // Leaves the queue when its switch ends, or when the routine is dropped unfinished.
    struct Turn {
        engine::Ref<ScenarioMgr> mgr;
        int ticket;
        ~Turn();
    };

    engine::Ref<LoadingWnd> loadingWnd;
    float time = 0.0f;
    std::vector<Pending> pending; // the running switch first, then the waiting ones
    int lastTicket = 0;
    int loads = 0;
    static inline int startScene = 0;
};
