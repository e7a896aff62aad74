// libFuzzer harness for the stored behaviour counters: any stored text must read without a
// crash; text that reads gives a record whose written form reads back to the same record.
#include "telemetry/BehaviorData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = BehaviorData::Parse(text);
    if (!record) return 0;
    const auto again = BehaviorData::Parse(record->ToJsonText());
    if (!again) std::abort();
    if (again->level_num != record->level_num || again->video_num != record->video_num ||
        again->screen_num != record->screen_num || again->click_num != record->click_num)
        std::abort();
    return 0;
}
