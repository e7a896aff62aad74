#pragma once
// Single-instance bases. T names itself: class ScenarioMgr : public SingletonMono<ScenarioMgr>.
//   SingletonMono<T>            an existing component, else the template "Singleton/<T's full
//                               name>", else a new scene object; survives scene changes
//   SingletonMonoDontDestory<T> an existing component, else a new scene object; lives with its scene
//   SingletonClass<T>           a plain object made with T's parameterless constructor
//   SingletonSO<T>              the first data asset of type T under "Data", else a new empty T
// Derived components reflect themselves with ENGINE_TYPE(T, ::engine::Component) and do not
// override Awake (the base's creation hook).
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "foundation/GameLog.h"

#include <memory>
#include <mutex>

namespace detail {
// The first live T, else (when asked) a copy of the template "Singleton/<T's full name>",
// else a new scene object named after T carrying a new T (logged).
template <class T>
T* FindOrCreateSingleton(bool useTemplate) {
    engine::World& world = engine::World::Current();
    if (T* found = world.template FindFirstComponent<T>()) return found;
    const std::string name = T::StaticType().fullName;
    if (useTemplate)
        if (auto prefab = engine::Resources::LoadPrefab("Singleton/" + name))
            if (engine::GameObject* go = engine::Instantiate(*prefab))
                if (T* t = go->template GetComponent<T>()) return t;
    GameLog::Log("Singleton===临时创建的单例===");
    return world.CreateGameObject(name)->template AddComponent<T>();
}
} // namespace detail

template <class T>
class SingletonMono : public engine::Component {
public:
    static T* Instance() {
        if (T* i = instance.Get(); i && !i->IsDestroying()) return i;
        std::lock_guard<std::recursive_mutex> lock(instanceLock);
        T* found = detail::FindOrCreateSingleton<T>(true);
        instance = found;
        engine::World::Current().KeepAcrossSceneLoads(found->GetGameObject());
        return found;
    }
    // True when an instance exists now (without creating one).
    static bool Exists() {
        T* i = instance.Get();
        return i && !i->IsDestroying();
    }

    void Awake() override {
        T* i = Instance();
        if (i == this)
            engine::World::Current().KeepAcrossSceneLoads(GetGameObject());
        else
            engine::World::Current().Destroy(GetGameObject());
    }

protected:
    static inline engine::Ref<T> instance;
    static inline std::recursive_mutex instanceLock;
};

template <class T>
class SingletonMonoDontDestory : public engine::Component {
public:
    static T* Instance() {
        if (T* i = instance.Get(); i && !i->IsDestroying()) return i;
        std::lock_guard<std::recursive_mutex> lock(instanceLock);
        instance = detail::FindOrCreateSingleton<T>(false);
        return instance.Get();
    }

    void Awake() override {
        T* current = instance.Get();
        if (current && !current->IsDestroying() && current != this)
            engine::World::Current().Destroy(GetGameObject());
        else
            instance = static_cast<T*>(this);
    }

protected:
    static inline engine::Ref<T> instance;
    static inline std::recursive_mutex instanceLock;
};

template <class T>
class SingletonClass {
public:
    static T& Instance() {
        std::lock_guard<std::mutex> lock(instanceLock);
        if (!instance) instance = std::make_unique<T>();
        return *instance;
    }

protected:
    static inline std::unique_ptr<T> instance;
    static inline std::mutex instanceLock;
};

template <class T>
class SingletonSO : public engine::Asset {
public:
    static std::shared_ptr<T> Instance() {
        std::lock_guard<std::mutex> lock(instanceLock);
        if (instance) return instance;
        auto all = engine::Resources::LoadAll<T>("Data");
        if (!all.empty()) {
            GameLog::Log("找到的第一个");
            instance = all.front();
        } else {
            GameLog::LogError("临时创建的单例");
            instance = std::make_shared<T>();
        }
        return instance;
    }

protected:
    static inline std::shared_ptr<T> instance;
    static inline std::mutex instanceLock;
};
