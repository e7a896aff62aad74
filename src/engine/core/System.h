#pragma once
// Engine subsystems that need a slot in the frame (physics, navigation, animation, scene
// loading, input, render, the scenario runner) derive from System and register with
// ENGINE_SYSTEM(Class). The world creates one of each when it starts and calls, per frame:
//   BeginFrame       step 1, before anything else (input, host messages, scenario steps)
//   FixedStep(dt)    step 3, after the components' FixedUpdate of each physics step
//   AfterUpdate(dt)  step 4, after every Update (navigation agents move)
//   Animate(dt)      step 6, after routines and delayed calls
//   CompleteAsync    step 8, after LateUpdate (finished scene loads replace the scene)
//   Render           step 9 (the headless run has no render system)
// Systems are created in Order() and destroyed in reverse, after every object is freed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

class System {
public:
    virtual ~System() = default;
    virtual void BeginFrame() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterUpdate(float dt) {}
    virtual void Animate(float dt) {}
    virtual void CompleteAsync() {}
    virtual void Render() {}
    // After a scene has been loaded and its objects created (build index of the scene).
    virtual void OnSceneLoaded(int buildIndex) {}
    // Before the world frees every object (shutdown).
    virtual void Shutdown() {}
};

struct SystemEntry {
    std::string name;
    int order;
    std::function<std::unique_ptr<System>()> create;
};

class SystemRegistry {
public:
    static void Register(SystemEntry entry);
    static const std::vector<SystemEntry>& All();
};

namespace detail {
template <class T>
struct SystemRegistrar {
    SystemRegistrar(const char* name, int order) {
        SystemRegistry::Register({name, order, [] { return std::unique_ptr<System>(new T()); }});
    }
};
} // namespace detail

} // namespace engine

#define ENGINE_SYSTEM_CONCAT2(a, b) a##b
#define ENGINE_SYSTEM_CONCAT(a, b) ENGINE_SYSTEM_CONCAT2(a, b)
// Registers System class Class, created in increasing order.
#define ENGINE_SYSTEM(Class, order)                                                                                  \
    static const ::engine::detail::SystemRegistrar<Class> ENGINE_SYSTEM_CONCAT(s_systemRegistrar_, __LINE__)(#Class, \
                                                                                                             order)
