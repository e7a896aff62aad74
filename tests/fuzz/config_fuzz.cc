// libFuzzer harness for the config file reader (a JSON object or key=value lines) and the
// checks of every value against the declared settings: any bytes read without a crash, a
// refused file says why, and checking what was read never crashes.
#include "engine/core/Config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Config::Clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto loaded = engine::Config::LoadText(text, "fuzz.cfg");
    if (loaded.HasError() && loaded.Error().find("fuzz.cfg") == std::string::npos) std::abort();
    for (const auto& [key, value] : engine::Config::All()) {
        const auto checked = engine::Config::Check(key, value);
        // A refused unknown key names the nearest known one.
        if (!engine::Config::FindKey(key) &&
            (checked.Ok() || checked.Error().find("nearest known") == std::string::npos))
            std::abort();
        (void)engine::Config::GetInt(key, 0);
        (void)engine::Config::GetFloat(key, 0.0f);
        (void)engine::Config::GetBool(key, false);
    }
    (void)engine::Config::Validate();
    engine::Config::Clear();
    return 0;
}
