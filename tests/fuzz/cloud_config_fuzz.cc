// libFuzzer harness for the cloud text config reader: any bytes read without a crash, and a
// switch is only ever the boolean member of a JSON object under the channel's key.
#include "platform/CloudConfig.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const nlohmann::json dom = nlohmann::json::parse(body, nullptr, false);
    for (int channel : {0, 1, 2, 3, 5, 6, -1}) {
        const auto value = Varn::CloudConfig::SwitchFor(body, channel);
        const char* key = Varn::CloudConfig::KeyFor(channel);
        const bool expected = !dom.is_discarded() && dom.is_object() && dom.contains(key) && dom[key].is_boolean();
        if (value.has_value() != expected) std::abort();
        if (value && *value != dom[key].get<bool>()) std::abort();
    }
    return 0;
}
