// libFuzzer harness for content JSON (scenes and templates): any bytes are parsed with the
// engine's limits and, when they hold objects, built into unattached objects with every
// field codec of the game's component types. Nothing may crash; a refusal names a position.
#include "engine/content/ObjectLoader.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::World* world = [] {
        engine::Log::SetConsole(false);
        return new engine::World(false); // no systems: only objects and components
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto j = engine::ParseJson(text, "fuzz.json");
    if (j.HasError()) {
        // "fuzz.json:LINE:COLUMN: what", or the size limit.
        if (j.Error().rfind("fuzz.json:", 0) != 0) std::abort();
        return 0;
    }
    if (!j->is_object()) return 0;
    const engine::Json* objects = nullptr;
    if (auto it = j->find("objects"); it != j->end() && it->is_array()) objects = &*it;
    if (!objects) return 0;
    engine::ObjectLoader loader("fuzz.json");
    for (const engine::Json& desc : *objects) loader.Build(desc, nullptr);
    loader.Resolve();
    for (engine::GameObject* root : loader.Roots()) world->DestroyNow(root);
    return 0;
}
