#pragma once
// World: owns every scene object and component, the engine systems, time, timed routines
// and delayed calls, and runs the frame (ARCHITECTURE order):
//   1 systems' BeginFrame   2 Start of new components   3 physics steps (FixedUpdate, then
//   systems' FixedStep)     4 Update, then systems' AfterUpdate   5 routines, delayed calls
//   6 systems' Animate      7 LateUpdate   8 systems' CompleteAsync   9 Render, then objects
//   marked by Destroy are freed.
// Physics catches up with the frame's scaled time in fixed steps, at most
// kMaxPhysicsStepsPerFrame of them: a frame longer than that (a stall, a breakpoint) drops
// the rest of its time instead of spiralling, and the world logs a warning the first time
// and counts the dropped seconds in Time::DroppedPhysicsTime().
// One world is current at a time (World::Current()); tests make their own.
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World {
public:
    static constexpr int kPersistentScene = -1;
    static constexpr int kMaxPhysicsStepsPerFrame = 8;

    // Makes this the current world. startSystems: create the registered systems now.
    explicit World(bool startSystems = true);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();

    // Runs one frame of dt real seconds.
    void RunFrame(float dt);

    // A new active root object in the active scene (or under parent).
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // For loaders: an object whose hooks wait until Attach (all under it are built first).
    GameObject* CreateUnattached(std::string name, GameObject* parent);
    // Puts a built object tree under parent (nullptr: root of scene sceneHandle, or the
    // active scene when sceneHandle is unset) and runs the hooks of everything now active.
    void Attach(GameObject* root, Transform* parent, int sceneHandle = INT32_MIN);
    // Attaches several roots of one scene: every one is findable before the first hook runs.
    void AttachRoots(const std::vector<GameObject*>& roots, int sceneHandle);

    // Marks the object (with its children) or component for destruction at the end of the frame.
    void Destroy(Object* object);
    // Frees at once. Never from inside a hook of the objects concerned.
    void DestroyNow(Object* object);
    // The object's root survives scene loads.
    void KeepAcrossSceneLoads(GameObject* object);

    // Live objects (active in hierarchy, enabled, not being destroyed) of type T, hierarchy order.
    template <class T>
    std::vector<T*> FindAllComponents(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachComponent(
            [&](Component* c) {
                if (T* t = dynamic_cast<T*>(c)) out.push_back(t);
                return true;
            },
            includeInactive);
        return out;
    }
    template <class T>
    T* FindFirstComponent(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachComponent(
            [&](Component* c) {
                found = dynamic_cast<T*>(c);
                return found == nullptr;
            },
            includeInactive);
        return found;
    }
    // Components whose type is (or derives from) type.
    std::vector<Component*> FindAllComponents(const TypeInfo& type, bool includeInactive = false) const;
    // First active object with the tag, or nullptr.
    GameObject* FindTagged(std::string_view tag) const;
    std::vector<GameObject*> FindAllTagged(std::string_view tag) const;
    // Active object by name or by path "Root/Child" (from a root), or nullptr.
    GameObject* Find(std::string_view nameOrPath) const;
    // Any object (active or not) by path from a root.
    GameObject* FindByPath(std::string_view path) const;

    const std::vector<GameObject*>& Roots() const { return m_roots; }

    // Scenes: handles for loaded scenes; objects created now go to the active one.
    int ActiveSceneHandle() const { return m_activeScene; }
    int NewSceneHandle() { return m_nextScene++; }
    void SetActiveScene(int handle) { m_activeScene = handle; }
    // Frees every root of the scene (not persistent ones).
    void UnloadScene(int handle);

    template <class T>
    T* GetSystem() const {
        for (const auto& s : m_systems)
            if (T* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Creates the registered systems (once).
    void StartSystems();
    // Tells every system that a scene was loaded.
    void NotifySceneLoaded(int buildIndex);

    // Time state (see engine::Time).
    struct TimeState {
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        double gameTime = 0.0;
        double unscaledTime = 0.0;
        float timeScale = 1.0f;
        int64_t frameCount = 0;
        float fixedDeltaTime = 0.02f;
        double fixedAccumulator = 0.0;
        double droppedPhysicsTime = 0.0;
    };
    TimeState& TimeData() { return m_time; }
    const TimeState& TimeData() const { return m_time; }

    // Routines and delayed calls (components call these through their own operations).
    int StartRoutine(Component* owner, Routine routine);
    void StopRoutine(int id);
    void StopRoutines(Component* owner);
    int RoutineCount() const;
    void Invoke(Component* owner, std::string_view operation, float seconds);
    void CancelInvoke(Component* owner, std::string_view operation);
    void CancelInvokes(Component* owner);
    bool IsInvoking(const Component* owner, std::string_view operation) const;

    // Runs f for every component hook call, catching and logging exceptions.
    template <class F>
    void SafeCall(Component* c, const char* hook, F&& f);

    // Resolves a slot to a live object.
    Object* Resolve(uint32_t index, uint32_t serial) const {
        if (index >= m_slots.size()) return nullptr;
        const Slot& s = m_slots[index];
        return s.serial == serial ? s.object : nullptr;
    }
    size_t ObjectCount() const { return m_liveObjects; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct Slot {
        Object* object = nullptr;
        uint32_t serial = 0;
    };
    struct RoutineEntry {
        int id;
        Ref<Component> owner;
        Routine::Handle handle;
        bool dead;
    };
    struct InvokeEntry {
        Ref<Component> owner;
        std::string operation;
        double due;
        int64_t frame;
        uint64_t sequence;
        bool dead;
    };

    static void ClearConstructing(GameObject* root);
    void AddSlot(Object* o);
    void FreeSlot(Object* o);
    void OnComponentAttached(GameObject* go, Component* c);
    void PropagateActive(GameObject* go, bool active);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void MarkDestroying(GameObject* go);
    void FreeGameObject(GameObject* go);
    void FreeComponent(Component* c);
    static std::vector<Ref<Component>> ComponentHandles(const GameObject* go);
    static std::vector<Ref<GameObject>> ChildHandles(const GameObject* go);
    void RunHooksDeactivate(GameObject* go);
    void CallDestroyHooks(GameObject* go);
    void RunStarts();
    void RunRoutines();
    // Advances routine entry index (owned by owner); frees it when it ended. False when it did.
    bool StepRoutine(size_t index, Component* owner);
    void RunInvokes();
    void FlushDestroyed();
    void Compact(std::vector<Component*>& list, int Component::*index);
    void AddToList(std::vector<Component*>& list, int Component::*index, Component* c);
    void RemoveFromList(std::vector<Component*>& list, int Component::*index, Component* c);
    template <class F>
    void ForEachComponent(F&& f, bool includeInactive) const;

    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
    size_t m_liveObjects = 0;
    std::vector<GameObject*> m_roots;
    int m_activeScene = 1;
    int m_nextScene = 2;
    std::vector<std::unique_ptr<System>> m_systems;
    bool m_systemsStarted = false;
    TimeState m_time;

    std::vector<Component*> m_update, m_late, m_fixed;
    std::vector<Component*> m_scratchComponents; // snapshots of PropagateActive (a stack)
    std::vector<GameObject*> m_scratchObjects;
    bool m_listsDirty = false;
    std::vector<Ref<Component>> m_startQueue;
    std::vector<Ref<Component>> m_startRunning;
    // Handles, not pointers: what is queued may be freed at once (DestroyNow, an unload) first.
    std::vector<Ref<Object>> m_destroyQueue;
    std::vector<RoutineEntry> m_routines;
    int m_nextRoutineId = 1;
    int m_runningRoutine = 0;
    std::vector<InvokeEntry> m_invokes;
    uint64_t m_invokeSequence = 0;
    bool m_shuttingDown = false;
};

template <class F>
void World::ForEachComponent(F&& f, bool includeInactive) const {
    std::vector<const GameObject*> stack;
    for (auto it = m_roots.rbegin(); it != m_roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (go->IsDestroying() || go->m_constructing) continue;
        if (!includeInactive && !go->ActiveInTree()) continue;
        for (const auto& c : go->Components()) {
            if (c->IsDestroying()) continue;
            if (!includeInactive && !c->Enabled()) continue;
            if (!f(c.get())) return;
        }
        const auto& kids = go->Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
    }
}

template <class F>
void World::SafeCall(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in ") + c->GetType().name + "." + hook + " on '" +
                   c->GetGameObject()->Path() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in ") + c->GetType().name + "." + hook + " on '" +
                   c->GetGameObject()->Path() + "'");
    }
}

} // namespace engine
