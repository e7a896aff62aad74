/*
 * Pools whole scene objects, with pools kept in a map keyed by the template root's name.
 * CreatePool finds or makes the entry; the base pool's Acquire, Release and Clear then call the
 * hooks here, which instantiate, activate, deactivate and destroy.
 */
#include "foundation/pool/SceneObjectPool.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "foundation/GameLog.h"

SceneObjectPool::SceneObjectPool() : BaseObjectPool(10) {}

std::string SceneObjectPool::PoolName(const Template& _template) {
    if (!_template) return "SceneObjectPool_" + std::to_string(poolCount);
    // Instances carry the root object's name, so that is the template's name too; the
    // loader calls a nameless object "GameObject".
    const engine::Json& objects = _template->objects;
    // A first object of {"name": "Coin"} yields "Coin"; a missing or non-string name falls through
    // to the default below.
    if (objects.is_array() && !objects.empty() && objects[0].is_object()) {
        auto it = objects[0].find("name");
        if (it != objects[0].end() && it->is_string()) return it->get<std::string>();
    }
    return "GameObject";
}

SceneObjectPool& SceneObjectPool::CreatePool(Template _template, int _capacity) {
    // Templates whose roots share a name share one pool: the later call replaces template and
    // capacity, while objects already made stay in its lists. The name is read before _template is
    // moved from.
    std::unique_ptr<SceneObjectPool>& entry = allPool[PoolName(_template)];
    if (!entry) entry = std::make_unique<SceneObjectPool>();
    entry->poolTemplate = std::move(_template);
    entry->Capacity = _capacity;
    return *entry;
}

SceneObjectPool::Handle SceneObjectPool::CreateHandle() { return CreateHandle(nullptr); }

SceneObjectPool::Handle SceneObjectPool::CreateHandle(engine::Transform* _parent) {
    if (poolTemplate) {
        engine::GameObject* go = engine::Instantiate(*poolTemplate, _parent);
        if (!go) GameLog::LogError("对象池模板没有可生成的物体: " + poolTemplate->path);
        // A null result becomes an empty handle, so Acquire returns none without raising
        // createdCount.
        return Handle(go);
    }
    GameLog::Log("当前预制体为空 - 生成临时物体");
    return Handle(engine::World::Current().CreateGameObject("GameObject", _parent));
}

SceneObjectPool::Handle SceneObjectPool::AcquireHandle(Handle _acquireObj) {
    if (engine::GameObject* go = _acquireObj.Get()) go->SetActive(true);
    return _acquireObj;
}

void SceneObjectPool::ReleaseHandle(Handle _releaseObj) {
    if (engine::GameObject* go = _releaseObj.Get()) go->SetActive(false);
}

void SceneObjectPool::DestroyHandle() {
    engine::World& world = engine::World::Current();
    for (size_t i = 0; i < waitAcquireQueue.Count(); ++i)
        if (engine::GameObject* go = waitAcquireQueue[i].Get()) world.Destroy(go);
    for (size_t i = 0; i < acquiredQueue.Count(); ++i)
        if (engine::GameObject* go = acquiredQueue[i].Get()) world.Destroy(go);
    waitAcquireQueue.Clear();
    // With this list emptied too, AcquirePrev has nothing to take back once capacity is used up.
    acquiredQueue.Clear();
}
