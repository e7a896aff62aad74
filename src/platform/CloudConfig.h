#pragma once
// Reading the cloud text config: a JSON object with one boolean per store ("oppo" for the
// OPPO channel 1, "vivo" for Vivo 2, "hw" for every other channel). Pure; used by the game
// entry's fetch and fuzzed by tests/fuzz/cloud_config_fuzz.cc.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Varn {

struct CloudConfig {
    // The member the channel reads.
    static const char* KeyFor(int32_t channel);
    // The channel's boolean; nullopt (with why set) when the body is not a JSON object or lacks
    // a boolean under the channel's key.
    static std::optional<bool> SwitchFor(std::string_view body, int32_t channel, std::string* why = nullptr);
};

} // namespace Varn
