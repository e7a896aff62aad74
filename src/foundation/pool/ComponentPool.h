#pragma once
// ComponentPool<T>: a pool of components of one type, one pool per type for the whole process
// (Pool(), or CreatePool to give it a template and capacity). New components come from the
// template, whose root object must carry a T, or, without one, from an empty scene object made
// for the purpose; either way a new root object survives scene changes. Handed-out components
// have their scene object activated, taken-back ones deactivated. Main thread only.
//
//   auto& bullets = ComponentPool<Bullet>::CreatePool(engine::Resources::LoadPrefab("FX/Bullet"), 50);
//   engine::Ref<Bullet> b = bullets.Acquire(AcquireTypeWhenOverflow::AcquireNull);
//   if (b) b->Fire(direction);
//   ...
//   bullets.Release(b);
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "foundation/GameLog.h"
#include "foundation/pool/BaseObjectPool.h"

#include <memory>
#include <string>
#include <type_traits>

template <class T>
class ComponentPool : public BaseObjectPool<engine::Ref<T>> {
    static_assert(std::is_base_of_v<engine::Component, T>, "ComponentPool pools components");
    using Base = BaseObjectPool<engine::Ref<T>>;

public:
    using Handle = engine::Ref<T>;
    // A scene-object template whose root carries a T (nullptr: none).
    using Template = std::shared_ptr<const engine::Prefab>;

    // A pool of capacity 10 with no template (Pool() is the one most code wants).
    ComponentPool() : Base(10) {}

    // The class-level pool of T, made with capacity 10 on first use.
    static ComponentPool& Pool() {
        if (!pool) pool = std::make_unique<ComponentPool>();
        return *pool;
    }
    // The class-level pool of T, with its template and Capacity replaced.
    static ComponentPool& CreatePool(Template _template, int _capacity) {
        ComponentPool& p = Pool();
        p.poolTemplate = std::move(_template);
        p.Capacity = _capacity;
        return p;
    }

    // The template new components are made from (nullptr: empty scene objects).
    const Template& GetTemplate() const { return poolTemplate; }

protected:
    Handle CreateHandle() override { return CreateHandle(nullptr); }

    Handle CreateHandle(engine::Transform* _parent) override {
        engine::World& world = engine::World::Current();
        engine::GameObject* go = nullptr;
        T* component = nullptr;
        if (poolTemplate) {
            go = engine::Instantiate(*poolTemplate, _parent);
            if (!go) {
                GameLog::LogError("对象池模板没有可生成的物体: " + poolTemplate->path);
                return Handle();
            }
            component = go->template GetComponent<T>();
            if (!component) {
                GameLog::LogError("对象池模板上没有组件 " + T::StaticType().name + ": " + poolTemplate->path, go);
                world.Destroy(go);
                return Handle();
            }
        } else {
            GameLog::Log("当前预制体为空 - 生成临时物体");
            // Made as a root even when a parent was asked for.
            go = world.CreateGameObject(T::StaticType().name);
            component = go->template AddComponent<T>();
        }
        // Only a root is marked: marking a child would keep its parent's whole tree alive
        // across scene changes. A child lives and dies with its parent.
        if (!go->Parent()) world.KeepAcrossSceneLoads(go);
        return Handle(component);
    }

    Handle AcquireHandle(Handle _acquireObj) override {
        if (T* c = _acquireObj.Get()) c->GetGameObject()->SetActive(true);
        return _acquireObj;
    }

    void ReleaseHandle(Handle _releaseObj) override {
        if (T* c = _releaseObj.Get()) c->GetGameObject()->SetActive(false);
    }

    // Destroys every idle component, then every component in use (the components, not their
    // scene objects), and empties the idle list; the in-use list keeps its entries, which then
    // read as none.
    void DestroyHandle() override {
        engine::World& world = engine::World::Current();
        for (size_t i = 0; i < this->waitAcquireQueue.Count(); ++i)
            if (T* c = this->waitAcquireQueue[i].Get()) world.Destroy(c);
        for (size_t i = 0; i < this->acquiredQueue.Count(); ++i)
            if (T* c = this->acquiredQueue[i].Get()) world.Destroy(c);
        this->waitAcquireQueue.Clear();
    }

private:
    // Tests put the class state back through ClassStateReset (tests/support/ClassState.h).
    friend struct ClassStateReset;

    Template poolTemplate;

    static inline std::unique_ptr<ComponentPool> pool;
    // Kept beside the pool for symmetry with SceneObjectPool; component pools are not named.
    static inline int poolCount = 0;
};
