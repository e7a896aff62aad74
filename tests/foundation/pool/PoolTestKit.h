#pragma once
// What the pool tests share: a world without systems and a captured log, the class-level pools
// reset around each test, and a probe component that writes its hooks to one trace, beside the
// pool's events, so their order can be compared with a single list. Probes are named by
// letter in the order they are made: "A", "B", ...; none is "-".
#include "support/ClassState.h"
#include "engine/content/Resources.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "foundation/pool/ComponentPool.h"
#include "foundation/pool/SceneObjectPool.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pooltest {

// Hooks and events in the order they ran.
std::vector<std::string>& Trace();

// Writes "enable A", "disable A", "destroy A" to the trace.
class PoolTestProbe : public engine::Component {
    ENGINE_TYPE(PoolTestProbe, ::engine::Component)
public:
    std::string letter;
    static inline int made = 0;

    void Awake() override { letter = std::string(1, static_cast<char>('A' + made++)); }
    void OnEnable() override { Trace().push_back("enable " + letter); }
    void OnDisable() override { Trace().push_back("disable " + letter); }
    void OnDestroy() override { Trace().push_back("destroy " + letter); }
};

// A component templates can carry instead of a probe.
class PoolTestOther : public engine::Component {
    ENGINE_TYPE(PoolTestOther, ::engine::Component)
};

// The probe's letter; "-" for none, "?" for an object without a probe.
std::string LetterOf(const engine::Ref<engine::GameObject>& obj);
std::string LetterOf(const engine::Ref<PoolTestProbe>& obj);

// A template of one root object with that name and tag, carrying a component of that type.
std::shared_ptr<const engine::Prefab> Template(const std::string& name, const std::string& tag = "Untagged",
                                               const std::string& component = "PoolTestProbe");

// Writes every event of the pool to the trace: "OnCreate A", ..., "OnDestroy -".
template <class Pool>
void TraceEvents(Pool& pool) {
    using H = typename Pool::Handle;
    pool.OnCreate += [](H h) { Trace().push_back("OnCreate " + LetterOf(h)); };
    pool.OnAcquire += [](H h) { Trace().push_back("OnAcquire " + LetterOf(h)); };
    pool.OnRelease += [](H h) { Trace().push_back("OnRelease " + LetterOf(h)); };
    pool.OnRemove += [](H h) { Trace().push_back("OnRemove " + LetterOf(h)); };
    pool.OnDestroy += [](H h) { Trace().push_back("OnDestroy " + LetterOf(h)); };
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        test::ResetClassState<SceneObjectPool>();
        test::ResetClassState<ComponentPool<PoolTestProbe>>();
        Trace().clear();
        PoolTestProbe::made = 0;
    }
    // The trace so far, emptied.
    static std::vector<std::string> TakeTrace() {
        std::vector<std::string> t;
        t.swap(Trace());
        return t;
    }
    int Logged(const std::string& text) const { return world.log.Count(text); }

    test::TestWorld world{false};
};

} // namespace pooltest
