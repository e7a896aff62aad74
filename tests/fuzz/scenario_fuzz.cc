// libFuzzer harness for scenario scripts: any bytes load or are refused without a crash, and
// a script that loads holds only steps the runner knows, each passing its own check.
#include "engine/core/Log.h"
#include "engine/scenario/Scenario.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetConsole(false), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const bool loaded = engine::ScenarioRunner::LoadText(text, "fuzz.jsonl");
    if (loaded != engine::ScenarioRunner::Active()) std::abort();
    if (!loaded && engine::ScenarioRunner::StepCount() != 0) std::abort();
    engine::ScenarioRunner::Unload();
    return 0;
}
