/*
 * Supplies the shared trace, the letter lookup and the one-object templates that the pool tests
 * build on. Hooks and pool events append to the same vector, which is what makes their relative
 * order comparable.
 */
#include "PoolTestKit.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(pooltest::PoolTestProbe) {}
ENGINE_REFLECT(pooltest::PoolTestOther) {}

namespace pooltest {

// The vector is built on first use and returned by reference, so a caller can swap or clear it for
// everyone.
std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

std::string LetterOf(const engine::Ref<engine::GameObject>& obj) {
    const engine::GameObject* go = obj.Get();
    if (!go) return "-";
    const PoolTestProbe* probe = go->GetComponent<PoolTestProbe>();
    return probe ? probe->letter : "?";
}

std::string LetterOf(const engine::Ref<PoolTestProbe>& obj) {
    const PoolTestProbe* probe = obj.Get();
    return probe ? probe->letter : "-";
}

std::shared_ptr<const engine::Prefab> Template(const std::string& name, const std::string& tag,
                                               const std::string& component) {
    auto prefab = std::make_shared<engine::Prefab>();
    prefab->path = "Test/" + name;
    prefab->file = "test template " + name;
    prefab->objects = engine::Json::array(
        {{{"name", name}, {"tag", tag}, {"components", engine::Json::array({{{"type", component}}})}}});
    return prefab;
}

} // namespace pooltest
