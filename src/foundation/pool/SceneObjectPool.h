#pragma once
// SceneObjectPool: a pool of scene objects made from one template, one pool per template name
// for the whole process (CreatePool). Handed-out objects are activated, taken-back ones
// deactivated. Without a template the pool makes empty scene objects. Main thread only.
//
//   SceneObjectPool& sparks = SceneObjectPool::CreatePool(engine::Resources::LoadPrefab("FX/Spark"), 20);
//   engine::Ref<engine::GameObject> spark = sparks.Acquire(AcquireTypeWhenOverflow::AcquirePrev);
//   ...
//   sparks.Release(spark);
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "foundation/pool/BaseObjectPool.h"

#include <map>
#include <memory>
#include <string>

class SceneObjectPool : public BaseObjectPool<engine::Ref<engine::GameObject>> {
public:
    // A scene-object template (nullptr: none).
    using Template = std::shared_ptr<const engine::Prefab>;

    // A pool of capacity 10 with no template, outside the class-level registry.
    SceneObjectPool();

    // The pool registered under the template's name (the name of its root object), or under
    // one fixed name for every pool without a template; made on first use. Its template and
    // Capacity are set to the arguments each time.
    static SceneObjectPool& CreatePool(Template _template, int _capacity);
    // Name a template registers its pool under.
    static std::string PoolName(const Template& _template);

    // The template new objects are made from (nullptr: empty scene objects).
    const Template& GetTemplate() const { return poolTemplate; }

protected:
    Handle CreateHandle() override;
    Handle CreateHandle(engine::Transform* _parent) override;
    Handle AcquireHandle(Handle _acquireObj) override;
    void ReleaseHandle(Handle _releaseObj) override;
    // Destroys every idle object, then every object in use, and empties both lists.
    void DestroyHandle() override;

private:
    // Tests put the class state back through ClassStateReset (tests/support/ClassState.h).
    friend struct ClassStateReset;

    Template poolTemplate;

    static inline std::map<std::string, std::unique_ptr<SceneObjectPool>> allPool;
    // Numbers the name of pools without a template; never changed, so they share one pool.
    static inline int poolCount = 0;
};
